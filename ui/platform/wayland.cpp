#include "ui/platform/windowsystem.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ui::platform {

namespace {

// Hides its window at the window's next update request, which Qt's
// Wayland client delivers only once no frame callback is outstanding (it
// waits for the one in flight to be answered and released), then calls
// `then`.
class HideWhenIdle : public QObject {
public:
    HideWhenIdle(QWidget& window, std::function<void()> then)
        : QObject(&window)
        , window_(window)
        , then_(std::move(then)) {
        // A compositor that does not draw the window (it is covered, or
        // on another workspace) may answer late or not at all.
        constexpr int latestms = 200;
        window.windowHandle()->installEventFilter(this);
        window.windowHandle()->requestUpdate();
        QTimer::singleShot(latestms, this, &HideWhenIdle::hide);
    }

    // A window deleted first (a closed one's moment is up) is gone anyway.
    ~HideWhenIdle() override {
        if (!done_ && then_)
            then_();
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
        if (then_)
            then_();
    }

    QWidget& window_;
    std::function<void()> then_;
    bool done_ = false;
};

// A compositor hands the focus out itself; the window properties an X11
// window manager reads have no counterpart in the protocols Qt speaks.
class Wayland : public WindowSystem {
public:
    Wayland() {
        // Qt's Wayland client asks the compositor to activate the window
        // with the focus each time the focus moves inside the program (a
        // button's access key, a window made active). The compositor hands
        // the focus out itself, so those requests give nothing; and where
        // windows come and go quickly (a dialog opened and closed by keys
        // typed in a burst), one made for a window on its way out crashes
        // Qt 6.4. The client connects the application's focus change to
        // that request, with the application as the receiver; it is the
        // only connection there.
        QObject::disconnect(qGuiApp, &QGuiApplication::focusObjectChanged, qGuiApp, nullptr);
    }

    void requestkeyboard(QWidget&) override {}
    void takekeyboard(QWidget&) override {}

    // Qt 6.4's Wayland client answers a window's frame callbacks on a
    // thread of their own and frees a hidden window's callback on the main
    // thread, and the two can free the same one: the program aborts
    // (libwayland: a proxy released twice). A dialog closed by a key typed
    // as it was first drawn did that, and so did a window destroyed with a
    // callback outstanding as the program ended. So a window goes once Qt
    // has nothing outstanding from the compositor for it, or after a
    // moment should the compositor not draw it at all.
    bool hideslater() const override { return true; }
    void hide(QWidget& window, std::function<void()> then) override {
        if (window.isVisible() && window.windowHandle()) {
            new HideWhenIdle(window, std::move(then));
            return;
        }
        WindowSystem::hide(window, std::move(then));
    }
};

} // namespace

std::unique_ptr<WindowSystem> WindowSystem::wayland() {
    return std::make_unique<Wayland>();
}

} // namespace ui::platform
