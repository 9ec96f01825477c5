// The X server as the program's X11 window system reaches it, through Qt's
// own connection (also for the tests of it).
#pragma once

#include <xcb/xcb.h>

class QWidget;

namespace ui::platform::xcb {

// Qt's connection to the X server, or null where Qt runs on another
// platform (offscreen offers the interface too, with no server behind it).
xcb_connection_t* connection();
// The X window of a widget's native window, made if need be.
xcb_window_t xid(const QWidget& window);
// The window with the input focus, once the server has done all `c` asked
// before; XCB_NONE if it cannot say.
xcb_window_t inputfocus(xcb_connection_t* c);

} // namespace ui::platform::xcb
