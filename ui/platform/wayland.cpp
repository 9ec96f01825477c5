#include "ui/platform/windowsystem.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace ui::platform {

namespace {

bool onwayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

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

} // namespace

void nofocusrequests() {
    if (!onwayland())
        return;
    // Qt's Wayland client connects the application's focus change to a
    // request that the compositor activate the window with the focus, with
    // the application as the receiver; it is the only connection there.
    QObject::disconnect(qGuiApp, &QGuiApplication::focusObjectChanged, qGuiApp, nullptr);
}

bool hideslater() {
    return onwayland();
}

namespace {

// Hides `window` once it may be, then calls `then`: at once where nothing
// can be outstanding for it (not Wayland, not shown).
void hidethen(QWidget& window, std::function<void()> then) {
    if (onwayland() && window.isVisible() && window.windowHandle()) {
        new HideWhenIdle(window, std::move(then));
        return;
    }
    window.hide();
    if (then)
        then();
}

} // namespace

void hideclosed(QWidget& window) {
    hidethen(window, nullptr);
}

void hidebeforeend(const std::vector<QWidget*>& windows, std::function<void()> end) {
    if (!onwayland() || windows.empty()) {
        end();
        return;
    }
    auto left = std::make_shared<std::size_t>(windows.size());
    for (QWidget* w : windows)
        hidethen(*w, [left, end] {
            if (--*left == 0)
                end();
        });
}

} // namespace ui::platform
