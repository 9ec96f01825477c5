// What the X server knows better than Qt's own bookkeeping. Off X11 these
// answer as if nothing were amiss.
#pragma once

class QWidget;

namespace ui::x11 {

// Whether the X server has the input focus on `window` (or inside it).
bool hasfocus(const QWidget& window);

} // namespace ui::x11
