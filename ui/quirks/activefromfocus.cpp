/*
 * Filters the application's events for top-level widgets and brings Qt's active window back in
 * line with the X server's input focus. A hidden window's activation gives the keyboard back
 * through the callback, then rechecks; a deactivation only rechecks. Both run queued, once the
 * event at hand has been dealt with, and no event is held back.
 */
#include "ui/quirks/activefromfocus.h"

#include "ui/platform/xcb.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace ui::quirks {

ActiveFromFocus::ActiveFromFocus(xcb_connection_t* c, std::function<void()> givekeyboardback)
    : c_(c)
    , givekeyboardback_(std::move(givekeyboardback)) {
    qApp->installEventFilter(this);
}

ActiveFromFocus::~ActiveFromFocus() {
    qApp->removeEventFilter(this);
}

bool ActiveFromFocus::eventFilter(QObject* receiver, QEvent* event) {
    if (!receiver->isWidgetType() || !static_cast<QWidget*>(receiver)->isWindow())
        return false;
    const auto* window = static_cast<QWidget*>(receiver);
    if (event->type() == QEvent::WindowActivate && !window->isVisible())
        QMetaObject::invokeMethod(
            this,
            [this] {
                // In this order: a focus the callback sets over the same connection is done before
                // the recheck asks for it.
                givekeyboardback_();
                recheck();
            },
            Qt::QueuedConnection);
    else if (event->type() == QEvent::WindowDeactivate)
        QMetaObject::invokeMethod(this, &ActiveFromFocus::recheck, Qt::QueuedConnection);
    return false;
}

void ActiveFromFocus::recheck() {
    if (const QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return;
    const xcb_window_t focus = platform::xcb::inputfocus(c_);
    // With the focus on none of the program's visible windows, Qt's record stays as it is. The
    // handle is tested before xid(), which would otherwise make a native window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowHandle() && w->windowHandle()->handle() &&
            platform::xcb::xid(*w) == focus) {
            // Deprecated since Qt 6.5 for activateWindow(), which asks the
            // window system for the focus: it has it already, so no focus
            // change would come back. Only Qt's record is set.
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            QApplication::setActiveWindow(w);
            QT_WARNING_POP
            return;
        }
}

} // namespace ui::quirks
