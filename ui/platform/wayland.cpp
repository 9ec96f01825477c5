#include "ui/platform/keyplaces.h"
#include "ui/platform/windowsystem.h"
#include "ui/quirks/closeaheadofkeys.h"
#include "ui/quirks/focusrequests.h"
#include "ui/quirks/framesfreedtwice.h"
#include "ui/quirks/leavewarning.h"
#include "ui/quirks/lostkeys.h"
#include "ui/quirks/stuckteardown.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>
#include <QPointer>
#include <QWidget>
#include <QWindow>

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
        quirks::focusrequests::stop();
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        quirks::framesfreedtwice::install(qVersion());
#endif
        quirks::leavewarning::quiet();
        quirks::lostkeys::sendlostkeysto(
            [this] { return keyboard_ ? surfaceof(*keyboard_) : nullptr; });
    }
    ~Wayland() override {
        // The relay lasts as long as the program; the keyboard it was told
        // of goes with this.
        quirks::lostkeys::sendlostkeysto(nullptr);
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
        // to this one (ui/quirks/lostkeys.h).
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

    // Qt's client is not torn down (quirks/stuckteardown.h). After the
    // loop, not as the application is about to quit: Qt 6.8 says so from
    // inside QCoreApplication::exit, before the handler that ended the
    // program has returned, and a screen reader that pressed Exit would
    // never have its reply.
    void endafterloop(int status) override {
        if (endsprogram_)
            quirks::stuckteardown::endnow(status);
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
    //   frame thread held back (HeldDeletion, ui/quirks/framesfreedtwice.h).
    // - Qt 6.8 shows a dialog by asking the native window of the window
    //   that has the focus for an activation token, and crashes where
    //   there is none (QWaylandXdgSurface::requestActivate, under sway,
    //   about one game in twenty of bursts with no pause): the focus is
    //   the compositor's to move, and may still be on a dialog that has
    //   just closed.
    //
    // Taking the window off the screen frees its frame callback, which Qt
    // 6.4's frame thread may be freeing just then, if the compositor answers
    // the window's last frame as it closes (ui/quirks/framesfreedtwice.h):
    // the frame thread waits meanwhile.
    bool keepclosed(QWidget& window) override {
        if (!window.windowHandle() || !window.windowHandle()->handle())
            return false;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        const quirks::framesfreedtwice::FramesHeld frameswait;
#endif
        quirks::lostkeys::destroying(surfaceof(window));
        window.hide();
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        helddeletion_.watch(window);
#endif
        return true;
    }

    bool requeueclose(QWindow& window) override {
        // Sent again behind the keys, where Qt's client would hand it on
        // ahead of them (quirks/closeaheadofkeys.h).
        return closeahead_.requeue(window);
    }

private:
    bool endsprogram_;
    QPointer<QWidget> keyboard_;
    quirks::CloseAheadOfKeys closeahead_;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    quirks::framesfreedtwice::HeldDeletion helddeletion_;
#endif
};

} // namespace

std::unique_ptr<WindowSystem> WindowSystem::wayland(bool endsprogram) {
    return std::make_unique<Wayland>(endsprogram);
}

} // namespace ui::platform
