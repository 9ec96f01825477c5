#include "ui/platform/windowsystem.h"

#include <QAbstractNativeEventFilter>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <map>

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

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, false, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

// Key events for windows that have gone, turned into events for the window
// that has the keyboard now, before Qt looks for the window they are for
// (it drops those for a window it no longer has).
class LateKeys : public QAbstractNativeEventFilter {
public:
    struct Forward {
        xcb_window_t to;
        QDeadlineTimer until;
    };
    std::map<xcb_window_t, Forward> forwards;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const auto kind = event->response_type & ~0x80;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        const auto it = forwards.find(key->event);
        if (it == forwards.end())
            return false;
        if (it->second.until.hasExpired()) {
            forwards.erase(it);
            return false;
        }
        key->event = it->second.to;
        return false;
    }
};

} // namespace

bool hasfocus(const QWidget& window) {
    xcb_connection_t* c = connection();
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
    xcb_change_property(c, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window.winId()),
                        atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 3, states);
    xcb_flush(c);
}

bool notitle(QWidget& window) {
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_NAME"),
                        atom(c, "UTF8_STRING"), 8, 0, "");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(c);
    return true;
}

void forwardlatekeys(QWidget& closing, QWidget& to) {
    // The windows' own handles: QWidget::winId() would make native windows
    // of a widget's children, here of a window about to go.
    const QWindow* from = closing.windowHandle();
    const QWindow* into = to.windowHandle();
    if (!connection() || !from || !into)
        return;
    static LateKeys* late = [] {
        auto* filter = new LateKeys;
        qApp->installNativeEventFilter(filter);
        return filter;
    }();
    // Long enough for a window manager on a busy machine to move the focus.
    constexpr int forwardms = 1000;
    late->forwards[static_cast<xcb_window_t>(from->winId())] = {
        static_cast<xcb_window_t>(into->winId()), QDeadlineTimer(forwardms)};
}

void requestkeyboard(QWidget& window) {
    if (onx11())
        window.activateWindow();
}

} // namespace ui::platform
