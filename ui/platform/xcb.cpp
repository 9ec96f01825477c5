/*
 * Asks the X server directly for the focus and sets window properties through Qt's own xcb
 * connection. Each call looks the connection up afresh, and without one the queries return false
 * and the setters do nothing. Changes are flushed at once, as xcb would otherwise keep them in its
 * buffer.
 */
#include "ui/platform/windowsystem.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace ui::platform {

namespace {

bool onx11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Other platforms may offer the interface too (offscreen does), with no
// connection behind it.
xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!onx11() || !x11)
        return nullptr;
    return x11->connection();
}

// Waits for the server's reply, so each name costs a round trip. A failed request gives
// XCB_ATOM_NONE; free takes the null reply.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, false, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

} // namespace

bool hasfocus(const QWidget& window) {
    xcb_connection_t* c = connection();
    // Checked before winId(), which would create a native window just to answer the question.
    if (!c || !window.windowHandle())
        return false;
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    if (!reply)
        return false;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    return focus == static_cast<xcb_window_t>(window.winId());
}

void modaldialog(QWidget& window) {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    // Qt keeps the states it does not manage itself when it shows the
    // window; it names the owner in WM_TRANSIENT_FOR.
    const xcb_atom_t states[] = {atom(c, "_NET_WM_STATE_MODAL"),
                                 atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    // Appending leaves states already on the window in place; the 3 counts 32-bit atoms, not
    // bytes.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window.winId()),
                        atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 3, states);
    xcb_flush(c);
}

bool notitle(QWidget& window) {
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Zero elements leave the property present but empty. Both names are emptied, since a window
    // manager may read the older WM_NAME.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_NAME"),
                        atom(c, "UTF8_STRING"), 8, 0, "");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(c);
    return true;
}

void requestkeyboard(QWidget& window) {
    if (onx11())
        window.activateWindow();
}

} // namespace ui::platform
