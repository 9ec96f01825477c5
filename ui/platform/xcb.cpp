/*
 * Works over Qt's own X connection instead of opening another, so the server takes the program's
 * requests and Qt's in one order.
 */
#include "ui/platform/xcb.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>

namespace ui::platform::xcb {

xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11)
        return nullptr;
    return x11->connection();
}

xcb_window_t xid(const QWidget& window) {
    return static_cast<xcb_window_t>(window.winId());
}

xcb_window_t inputfocus(xcb_connection_t* c) {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t window = reply ? reply->focus : xcb_window_t{XCB_NONE};
    // The reply is the caller's to free; free() takes the null of a failed request too.
    std::free(reply);
    return window;
}

} // namespace ui::platform::xcb
