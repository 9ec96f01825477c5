#include "ui/platform/keyplaces.h"
#include "ui/platform/windowsystem.h"
#include "ui/platform/xcb.h"
#include "ui/quirks/activefromfocus.h"
#include "ui/quirks/keysforgone.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

namespace ui::platform {

namespace {

using xcb::connection;
using xcb::xid;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, false, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

// A window manager takes a window in by moving it into a frame of its own,
// and lets it go by moving it back onto the root window (the X server does
// that for one that died). A window already on the screen is unmapped and
// mapped again on the way, and the keyboard focus is lost with it; it can
// be given back once the window can be seen again, which its first
// exposure after the move tells (a new window manager maps its frame
// after the window inside). A window's first showing is taken care of
// where it is shown.
class WindowManagerWatch : public QObject, public QAbstractNativeEventFilter {
public:
    WindowManagerWatch(QObject& owner, std::function<void()> changed)
        : QObject(&owner)
        , changed_(std::move(changed)) {
        qGuiApp->installNativeEventFilter(this);
    }
    ~WindowManagerWatch() override { qGuiApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        constexpr std::uint8_t sentbyclient = 0x80;
        const auto* event = static_cast<xcb_generic_event_t*>(message);
        switch (event->response_type & ~sentbyclient) {
        case XCB_REPARENT_NOTIFY: {
            const xcb_window_t w =
                reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window;
            if (shown_.contains(w))
                moved_.insert(w);
            break;
        }
        case XCB_MAP_NOTIFY:
            shown_.insert(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window);
            break;
        case XCB_EXPOSE:
            if (moved_.erase(reinterpret_cast<const xcb_expose_event_t*>(event)->window))
                // Once Qt has seen the event too.
                QTimer::singleShot(0, this, changed_);
            break;
        case XCB_DESTROY_NOTIFY: {
            const xcb_window_t w =
                reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
            shown_.erase(w);
            moved_.erase(w);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> changed_;
    std::set<xcb_window_t> shown_; // mapped once
    std::set<xcb_window_t> moved_; // reparented since, not yet seen again
};

// Where no X server is behind the platform (a test's offscreen one), it
// asks Qt alone.
class X11 : public WindowSystem {
public:
    X11()
        : c_(connection()) {
        if (!c_)
            return;
        gone_ = std::make_unique<quirks::KeysForGone>(keyboard_);
        active_ = std::make_unique<quirks::ActiveFromFocus>(c_, [this] {
            if (keyboard_ && keyboard_->isVisible()) {
                keyboard_->raise();
                takekeyboard(*keyboard_);
            }
        });
    }

    void modaldialog(QWidget& window) override {
        if (!c_)
            return;
        // Qt keeps the states it does not manage itself when it shows the
        // window; it names the owner in WM_TRANSIENT_FOR.
        const xcb_atom_t states[] = {atom(c_, "_NET_WM_STATE_MODAL"),
                                     atom(c_, "_NET_WM_STATE_SKIP_TASKBAR"),
                                     atom(c_, "_NET_WM_STATE_SKIP_PAGER")};
        xcb_change_property(c_, XCB_PROP_MODE_APPEND, xid(window), atom(c_, "_NET_WM_STATE"),
                            XCB_ATOM_ATOM, 32, 3, states);
        xcb_flush(c_);
    }

    bool notitle(QWidget& window) override {
        if (!c_)
            return false;
        const xcb_window_t id = xid(window);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id, atom(c_, "_NET_WM_NAME"),
                            atom(c_, "UTF8_STRING"), 8, 0, "");
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                            "");
        xcb_flush(c_);
        return true;
    }

    void askforkeyboard(QWidget& window) override {
        keyboard_ = &window;
        window.activateWindow();
    }
    int usletterat(quint32 scancode) const override { return usletteratxkb(scancode); }

    void takekeyboard(QWidget& window) override {
        if (!c_)
            return;
        // Qt asks the window manager whenever the root window says one runs,
        // and one that was killed leaves that said; one that has just taken
        // over may give the focus to no window at all. So the program sets the
        // focus itself, as Qt does at a start with none, and asks the window
        // manager too, once the event loop is back: a window manager that
        // still has a modal dialog of the window on the screen (the one whose
        // close gives the keyboard back, unmapped as its close is done) gives
        // the focus to that dialog instead (openbox), and keys typed before
        // the unmap then took the focus away from it reached no window.
        keyboard_ = &window;
        setfocus(window);
        QTimer::singleShot(0, &window, [&window] {
            if (window.isVisible())
                window.activateWindow();
        });
    }

    // The X server sends a key to the window that has the focus as the key
    // is typed, and Qt drops those it reads for a window it has destroyed
    // since: keys typed right after the one that closed a dialog, before the
    // owner had the focus back. So a window on the screen keeps its native
    // window until the widget goes. One not on it yet goes at once: a window
    // manager maps a new window in its own time, and would otherwise map it,
    // and give it the focus, after the program had unmapped it (twm, for a
    // dialog opened and closed within a millisecond or two), then let go of
    // it, and the focus would fall to its frame, where keys reach no window
    // at all. It may still have been mapped and given the focus just before
    // it went (openbox): the keys it was sent go to the owner, and so does
    // the focus, at once.
    bool keepclosed(QWidget& window) override {
        if (!c_ || !window.windowHandle() || !window.windowHandle()->handle())
            return false;
        const xcb_window_t id = xid(window);
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, id), nullptr);
        const bool onscreen = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        window.hide();
        gone_->watch(*window.windowHandle());
        if (!onscreen)
            window.windowHandle()->destroy();
        // A window manager may act on a request to activate the window that
        // was made before it closed (Qt makes one as a window it was asked to
        // activate is mapped) after the program has given the keyboard back
        // to the owner, and before the unmap is done: openbox then focuses
        // the closed window, its unmap drops the focus to the root, and keys
        // reach no window until the window manager gives it to the owner.
        // Given once more right after the unmap, the focus cannot stay there.
        if (keyboard_ && keyboard_ != &window && keyboard_->isVisible())
            setfocus(*keyboard_);
        return true;
    }

    void watchwindowmanager(QObject& owner, std::function<void()> changed) override {
        if (c_)
            new WindowManagerWatch(owner, std::move(changed));
    }

    // The X server's client hands a close on in its place among the input,
    // and may be torn down as the program ends, windows and all.
    bool requeueclose(QWindow&) override { return false; }
    void endafterloop(int) override {}
    bool windowsstayuntilexit() const override { return false; }

private:
    void setfocus(QWidget& window) {
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, xid(window), XCB_CURRENT_TIME);
        xcb_flush(c_);
    }

    xcb_connection_t* c_;
    // The window the program last gave the keyboard to, or asked it for.
    QPointer<QWidget> keyboard_;
    std::unique_ptr<quirks::KeysForGone> gone_;
    std::unique_ptr<quirks::ActiveFromFocus> active_;
};

} // namespace

std::unique_ptr<WindowSystem> WindowSystem::x11() {
    return std::make_unique<X11>();
}

} // namespace ui::platform
