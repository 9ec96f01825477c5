/*
 * Readdresses key events in place before Qt reads them: the event filter notes the id of a native
 * window about to go, and the native filter turns keys for it to the window of `to_`, until the
 * server's DestroyNotify drops the id.
 */
#include "ui/quirks/keysforgone.h"

#include "ui/platform/xcb.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

namespace ui::quirks {

KeysForGone::KeysForGone(const QPointer<QWidget>& to)
    : to_(to) {
    qGuiApp->installNativeEventFilter(this);
}

KeysForGone::~KeysForGone() {
    qGuiApp->removeNativeEventFilter(this);
}

void KeysForGone::watch(QWindow& window) {
    window.installEventFilter(this);
}

bool KeysForGone::eventFilter(QObject* receiver, QEvent* event) {
    // The id is taken while the native window still exists; winId() afterwards would create a new
    // one.
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        gone_.insert(static_cast<xcb_window_t>(static_cast<QWindow*>(receiver)->winId()));
    return false;
}

bool KeysForGone::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (gone_.empty() || type != "xcb_generic_event_t")
        return false;
    constexpr std::uint8_t sentbyclient = 0x80;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const std::uint8_t kind = event->response_type & ~sentbyclient;
    if (kind == XCB_DESTROY_NOTIFY) {
        // An id can be used again after this; kept, it would divert a later window's keys.
        gone_.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
        return false;
    }
    if ((kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) || !to_ || !to_->windowHandle())
        return false;
    // A key release has the same layout as a press.
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (gone_.contains(key->event)) {
        key->event = platform::xcb::xid(*to_);
        key->child = XCB_NONE;
    }
    // False passes the event on, so Qt reads it with the window now written in it.
    return false;
}

} // namespace ui::quirks
