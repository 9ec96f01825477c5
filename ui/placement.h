// Where a window opens on the screen.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace ui {

// The frame a window manager draws round a window at 96 DPI, as most do
// (openbox, xfwm4, mutter: a title bar of about 30 pixels, borders of 4),
// for a window whose own frame is not known yet: it is known only once a
// window of the program has been mapped.
inline constexpr QMargins usualframe(4, 30, 4, 4);

// A window's place on the screen for its layout's client area `client`
// (pixels from the primary screen's top-left corner): there, moved just
// enough that the whole window, frame included, is within the screen's
// available area, title bar and buttons reachable. The frame is the
// owner's where it has one by now, else the usual one.
QRect placed(QRect client, const QWidget* owner);

} // namespace ui
