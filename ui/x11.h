// What only the X server can be told or asked: its own idea of the focus,
// and window properties Qt has no way to set. Off X11 these do nothing and
// answer as if nothing were amiss.
#pragma once

class QWidget;

namespace ui::x11 {

// Whether the X server has the input focus on `window`.
bool hasfocus(const QWidget& window);

// Keeps a window out of the taskbar and the pager, as dialogs are: a
// utility window alone does not tell every window manager (IceWM lists
// them). Call before the window is first shown.
void skiptaskbar(QWidget& window);

// Shows no title at all. Qt puts the program's name in place of an empty
// title; this keeps it empty until the title is set again. False off X11.
bool notitle(QWidget& window);

} // namespace ui::x11
