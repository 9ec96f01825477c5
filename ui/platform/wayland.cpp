#include "ui/platform/keyplaces.h"
#include "ui/platform/waylandframes.h"
#include "ui/platform/waylandkeys.h"
#include "ui/platform/windowsystem.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qwindowsysteminterface.h>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <QDBusConnection>
#include <QDBusMessage>

#include <cstdio>
#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace ui::platform {

namespace {

// The surface of a window on the screen, where Qt's Wayland client has made
// one.
wl_surface* surfaceof(const QWidget& widget) {
    QWindow* window = widget.windowHandle();
    if (!widget.isVisible() || !window || !window->handle())
        return nullptr;
    return static_cast<wl_surface*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface", window));
}

// A compositor hands the focus out itself; the window properties an X11
// window manager reads have no counterpart in the protocols Qt speaks.
class Wayland : public WindowSystem {
public:
    explicit Wayland(bool endsprogram)
        : endsprogram_(endsprogram) {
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
        waylandframes::install(qVersion());
#elif QT_VERSION < QT_VERSION_CHECK(6, 11, 0)
        // Qt 6.8's client warns ("Got leave event for surface 0x0") each
        // time GNOME's mutter (48) says the keyboard left a surface the
        // client has destroyed, which is how the focus leaves a closed
        // dialog: a line on the player's terminal for every dialog closed.
        // Rules of the player's own (QT_LOGGING_RULES) still come after.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.wayland.textinput.warning=false"));
#endif
        waylandkeys::sendlostkeysto([this] { return keyboard_ ? surfaceof(*keyboard_) : nullptr; });
    }
    ~Wayland() override {
        // The relay lasts as long as the program; the keyboard it was told
        // of goes with this.
        waylandkeys::sendlostkeysto(nullptr);
    }

    void modaldialog(QWidget&) override {}
    bool notitle(QWidget&) override {
        // No protocol Qt speaks carries a window's title but Qt's own.
        return false;
    }
    // No window manager comes or goes under a compositor.
    void watchwindowmanager(QObject&, std::function<void()>) override {}
    void askforkeyboard(QWidget&) override {}
    void takekeyboard(QWidget& window) override {
        // The compositor gives the keyboard back itself, a moment after a
        // window closes; the keys it sends the closed window meanwhile go
        // to this one (waylandkeys.h).
        keyboard_ = &window;
    }
    int usletterat(quint32 scancode) const override {
        // The compositor numbers keys as the kernel does, as X11 does.
        return usletteratxkb(scancode);
    }
    bool windowsstayuntilexit() const override {
        // Qt is not torn down, below.
        return true;
    }

    // Qt's Wayland client races its own threads as it tears itself down
    // after the event loop:
    // - Qt 6.4 destroys a window while its frame-callback thread still
    //   holds the window's lock ("QMutex: destroying locked mutex" and two
    //   more lines on the player's terminal, in about one game in twelve
    //   that ends right after a dialog closed, with the keys typed without
    //   a pause), and may hang for ever, its display's event thread waiting
    //   on a read that the frame-callback thread prepared and never
    //   finished (about one game in a thousand).
    // - Qt 6.8 (6.8.2) may hang for ever as it stops its display's event
    //   thread: woken to stop while a read the GUI thread had prepared for
    //   it was still to be done, that thread leaves without cancelling the
    //   read, so the frame-callback thread waits in libwayland for the
    //   read to be done, and the teardown for the frame-callback thread
    //   (seen once in some thousand ends, under KWin).
    // The compositor lets go of all a client had when it goes; so the
    // program ends, with its status, as it leaves the loop, whichever way it
    // leaves it, and Qt is not torn down at all. Nor are the windows taken
    // off the screen first: on Qt 6.4 that would only race the frame
    // callbacks once more (libwayland aborts, "wl_proxy_unref", about one
    // game in a hundred that ends by a dialog's Exit under KWin).
    //
    // After the loop, not as the application is about to quit: Qt 6.8 says
    // so from inside QCoreApplication::exit, before the handler that ended
    // the program has returned, and a screen reader that pressed Exit would
    // never have its reply.
    void endafterloop(int status) override {
        if (!endsprogram_)
            return;
        flushaccessibility();
#if defined(__SANITIZE_ADDRESS__)
        // What a leak check at the exit would have found unreachable.
        __lsan_do_leak_check();
#endif
        std::fflush(nullptr);
        std::_Exit(status);
    }

    // Qt's accessibility bridge hands its replies to D-Bus, whose own
    // thread writes them: a screen reader that pressed Exit waits for the
    // reply, which an end before that thread had written it would never
    // send ("Message recipient disconnected"). The bus answers a call only
    // after what the connection sent before it, so one call to the bus
    // itself sees them on their way.
    static void flushaccessibility() {
        // The bridge's connection, by the name Qt gives it.
        QDBusConnection bridge(QStringLiteral("a11y"));
        if (!bridge.isConnected())
            return;
        constexpr int timeoutms = 1000;
        bridge.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                   QStringLiteral("/org/freedesktop/DBus"),
                                                   QStringLiteral("org.freedesktop.DBus.Peer"),
                                                   QStringLiteral("Ping")),
                    QDBus::Block, timeoutms);
    }

    // Qt's client destroys a closed window's native window as the close is
    // done, a moment after it has taken the window off the screen, and
    // neither 6.4 nor 6.8 is ready for that:
    // - Qt 6.4's frame-callback thread may still be answering the last
    //   frame of the window, with the window's lock held ("QMutex:
    //   destroying locked mutex" and two more lines on the player's
    //   terminal, in about one game in forty of dialogs opened and closed
    //   at typing speed). Off the screen, the window gets no more
    //   callbacks; its native window goes as the widget does, with the
    //   frame thread held back (Deleted, below).
    // - Qt 6.8 shows a dialog by asking the native window of the window
    //   that has the focus for an activation token, and crashes where
    //   there is none (QWaylandXdgSurface::requestActivate, under sway,
    //   about one game in twenty of bursts with no pause): the focus is
    //   the compositor's to move, and may still be on a dialog that has
    //   just closed.
    //
    // Taking the window off the screen frees its frame callback, which Qt
    // 6.4's frame thread may be freeing just then, if the compositor answers
    // the window's last frame as it closes (waylandframes.h): the frame
    // thread waits meanwhile.
    bool keepclosed(QWidget& window) override {
        if (!window.windowHandle() || !window.windowHandle()->handle())
            return false;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        const waylandframes::FramesHeld frameswait;
#endif
        waylandkeys::destroying(surfaceof(window));
        window.hide();
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        window.installEventFilter(&deleted_);
#endif
        return true;
    }

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.4's client closes a window as it reads the compositor's close
    // (its xdg_toplevel listener calls QWindow::close), while the keys it
    // read just before wait in Qt's queue of window-system events: Alt+F4
    // typed right after the Esc that closes a dialog acted while the dialog
    // was still open, and was ignored as input under it. Qt 6.8's client
    // queues the close behind those keys. Here the close goes to the end of
    // that queue, and acts once it comes round, the Esc done.
    bool requeueclose(QWindow& window) override {
        std::erase_if(requeued_, [](const QPointer<QWindow>& w) { return w.isNull(); });
        if (std::erase(requeued_, &window))
            return false;
        if (!QWindowSystemInterface::windowSystemEventsQueued())
            return false;
        requeued_.emplace_back(&window);
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            &window);
        return true;
    }
#else
    bool requeueclose(QWindow&) override {
        // Qt 6.8's client queues the close behind the keys read before it.
        return false;
    }
#endif

private:
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // A closed window about to be deleted loses its native window first,
    // while Qt 6.4's frame thread is held back: it may have been answering
    // the window's last frame as the window closed, under its lock.
    struct Deleted : QObject {
        bool eventFilter(QObject* receiver, QEvent* event) override {
            if (event->type() == QEvent::DeferredDelete)
                if (QWindow* window = static_cast<QWidget*>(receiver)->windowHandle()) {
                    const waylandframes::FramesHeld frameswait;
                    window->destroy();
                }
            return false;
        }
    } deleted_;
#endif
    bool endsprogram_;
    QPointer<QWidget> keyboard_;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // The windows whose close is on its way round the queue.
    std::vector<QPointer<QWindow>> requeued_;
#endif
};

} // namespace

std::unique_ptr<WindowSystem> WindowSystem::wayland(bool endsprogram) {
    return std::make_unique<Wayland>(endsprogram);
}

} // namespace ui::platform
