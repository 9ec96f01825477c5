#include "ui/platform/windowsystem.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace ui::platform {

namespace {

// A compositor hands the focus out itself; the window properties an X11
// window manager reads have no counterpart in the protocols Qt speaks.
class Wayland : public WindowSystem {
public:
    Wayland() {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        // Qt 6.4's Wayland client asks the compositor to activate the
        // window with the focus each time the focus moves inside the
        // program (a button's access key, a window made active). The
        // compositor hands the focus out itself, so those requests give
        // nothing; and where windows come and go quickly (a dialog opened
        // and closed by keys typed in a burst), one made for a window on
        // its way out crashes Qt 6.4. The client connects the application's
        // focus change to that request, with the application as the
        // receiver; it is the only connection there. Qt 6.8's makes no such
        // connection.
        QObject::disconnect(qGuiApp, &QGuiApplication::focusObjectChanged, qGuiApp, nullptr);
#else
        // Qt 6.8's client warns ("Got leave event for surface 0x0") each
        // time GNOME's mutter (48) says the keyboard left a surface the
        // client has destroyed, which is how the focus leaves a closed
        // dialog: a line on the player's terminal for every dialog closed.
        // Rules of the player's own (QT_LOGGING_RULES) still come after.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.wayland.textinput.warning=false"));
#endif
    }

    void requestkeyboard(QWidget&) override {}
    void takekeyboard(QWidget&) override {}

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.4's Wayland client may never finish tearing itself down once
    // the event loop is left: the display's event thread waits for ever in
    // wl_display_read_events for a read that its frame-callback thread
    // prepared and, stopped first, never finished, and the main thread
    // waits for that thread (about one game in a thousand on sway and
    // kwin_wayland). The windows are gone by then, but the process would
    // stay. So the program ends anyway, with its status, if it has not
    // reached its exit handlers a few seconds on; a normal teardown takes
    // milliseconds, and the handlers (a sanitizer's leak check among them)
    // run untouched.
    void atend(int status) override {
        // Widget tests run this window system on other platforms, where
        // the test runner's own end is not the program's.
        if (QGuiApplication::platformName() != QLatin1String("wayland"))
            return;
        static std::atomic<bool> torndown{false};
        std::atexit([] { torndown = true; });
        std::thread([status] {
            std::this_thread::sleep_for(std::chrono::seconds(3));
            if (!torndown)
                std::_Exit(status);
        }).detach();
    }
#endif

    // A closed window leaves the screen as Qt closes it. Qt 6.4 may free
    // a frame callback twice if a window is hidden just as the callback is
    // answered (libwayland aborts: "wl_proxy_unref"), so closed windows
    // were once kept on the screen until none was outstanding; but the
    // compositor then gave the keyboard to the closed dialog's surface,
    // keys typed right after a dialog closed were lost several times as
    // often, and the end raced the callbacks instead. The abort remains on
    // Qt 6.4, rare (about one game in 300 that closes a dialog and then the
    // board within 30 ms, under mutter); Qt 6.8 shows neither.
};

} // namespace

std::unique_ptr<WindowSystem> WindowSystem::wayland() {
    return std::make_unique<Wayland>();
}

} // namespace ui::platform
