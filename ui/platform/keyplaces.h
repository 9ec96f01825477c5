// Where the keys are: X11 and Wayland number a key by its place on the
// keyboard, as the kernel's input layer does (plus 8), whatever its layout.
#pragma once

#include <QtGlobal>

namespace ui::platform {

// The letter a US keyboard has on the key with xkb key code `keycode`
// (Qt::Key_A to Qt::Key_Z), or 0.
int usletteratxkb(quint32 keycode);

} // namespace ui::platform
