#include "ui/x11.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace ui::x11 {

bool hasfocus(const QWidget& window) {
    // Other platforms may offer the interface too (offscreen does), with no
    // connection behind it.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !window.windowHandle())
        return false;
    xcb_connection_t* c = x11->connection();
    if (!c)
        return false;
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    if (!reply)
        return false;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    return focus == static_cast<xcb_window_t>(window.winId());
}

} // namespace ui::x11
