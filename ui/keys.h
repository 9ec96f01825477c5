#pragma once

#include <QString>

class QKeyEvent;

namespace ui {

// The characters a key press types, as UTF-16 units, in the sense of a
// window's character event: printable text, Space, Enter (13), Backspace (8),
// Esc (27) and Ctrl+letter (1 to 26). Tab only moves the focus, Alt+letter
// is an access key, and arrow, function and modifier keys type nothing.
QString typedtext(const QKeyEvent& event);

} // namespace ui
