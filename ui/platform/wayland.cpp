#include "ui/platform/windowsystem.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ui::platform {

namespace {

bool onwayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Hides its window at the window's next update request, which Qt's
// Wayland client delivers only once no frame callback is outstanding (it
// waits for the one in flight to be answered and released).
class HideWhenIdle : public QObject {
public:
    explicit HideWhenIdle(QWidget& window)
        : QObject(&window)
        , window_(window) {
        // A compositor that does not draw the window (it is covered, or
        // on another workspace) may answer late or not at all.
        constexpr int latestms = 200;
        window.windowHandle()->installEventFilter(this);
        window.windowHandle()->requestUpdate();
        QTimer::singleShot(latestms, this, &HideWhenIdle::hide);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest)
            hide();
        return false;
    }

private:
    void hide() {
        if (done_)
            return;
        done_ = true;
        window_.windowHandle()->removeEventFilter(this);
        window_.hide();
        deleteLater();
    }

    QWidget& window_;
    bool done_ = false;
};

} // namespace

void nofocusrequests() {
    if (!onwayland())
        return;
    // Qt's Wayland client connects the application's focus change to a
    // request that the compositor activate the window with the focus, with
    // the application as the receiver; it is the only connection there.
    QObject::disconnect(qGuiApp, &QGuiApplication::focusObjectChanged, qGuiApp, nullptr);
}

void hideclosed(QWidget& window) {
    if (onwayland() && window.isVisible() && window.windowHandle())
        new HideWhenIdle(window);
    else
        window.hide();
}

} // namespace ui::platform
