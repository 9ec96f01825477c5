// What the program asks of the window system that Qt does not do, or does
// differently on each: window properties Qt has no way to set, when to ask
// for the keyboard, when a window manager came or went, and what the end
// needs; and, behind these, what it does to keep Qt's idea of the active
// window right where a window manager leaves it wrong. Capabilities only,
// each implemented by every window system (plain.h, x11.cpp, wayland.cpp),
// chosen once the application exists; the session owns it, and a test may
// give the session another.
#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

class QObject;
class QWidget;
class QWindow;

namespace ui::platform {

class WindowSystem {
public:
    virtual ~WindowSystem();

    // The one for the platform Qt has started on: X11, Wayland, or plain
    // (offscreen, and the platforms of other systems), which asks Qt alone.
    static std::unique_ptr<WindowSystem> forplatform();
    // Each by name, for tests: any of them runs on any platform, doing
    // nothing where what it needs is not there. Wayland's takes over how
    // the program ends only where told it is the program's own: a test
    // runner's end is not the program's.
    static std::unique_ptr<WindowSystem> plain();
    static std::unique_ptr<WindowSystem> x11();
    static std::unique_ptr<WindowSystem> wayland(bool endsprogram = false);

    // Tells the window manager a window is a modal dialog of its owner:
    // kept above it (modal), and out of the taskbar and the pager, which a
    // utility window alone does not tell every window manager (IceWM lists
    // them). Call before the window is first shown.
    virtual void modaldialog(QWidget& window) = 0;

    // Shows no title at all. Qt puts the program's name in place of an
    // empty title; this keeps it empty until the title is set again. False
    // where the window system cannot.
    virtual bool notitle(QWidget& window) = 0;

    // Asks for the keyboard for `window`. On X11 a window manager may give
    // a new window no focus, or none may run; a Wayland compositor hands
    // the focus out itself (a new window, the owner of a closed one), and
    // Qt's request there would only ask the compositor for a token it
    // never uses. The window last asked for here or taken for below is the
    // one that should have the keyboard: where a window manager makes a
    // closed window active after all, the keyboard goes back to it.
    virtual void askforkeyboard(QWidget& window) = 0;

    // Takes the keyboard for `window` whoever manages the windows now, or
    // none, at once: for after the window manager changed (below), and for
    // the owner of a window that closes while it has the keyboard.
    virtual void takekeyboard(QWidget& window) = 0;

    // Takes a window that has closed off the screen and keeps its native
    // window until the widget goes, where input already on its way to it
    // would be dropped with it, or where the window system's client is not
    // done with it yet; or destroys the native window, and sends such input
    // on itself. False to leave the window to Qt, which destroys the native
    // window as the close is done.
    virtual bool keepclosed(QWidget& window) = 0;

    // Called with a close the window system sent `window`, before anything
    // acts on it (the program's own closes never come here). Where the
    // window system's client hands such a close on as it reads it, ahead of
    // input it read before it and has only queued, the close is sent again
    // behind that input, to act in its place: true then, and the close at
    // hand is dropped. False to let it act now: it is in its place already,
    // or it is the one sent again, come round.
    virtual bool requeueclose(QWindow& window) = 0;

    // Calls `changed`, from the event loop, each time a window manager
    // takes the program's windows in or lets them go: one started,
    // replaced by another, or gone (it exited or was killed). Until
    // `owner` goes.
    virtual void watchwindowmanager(QObject& owner, std::function<void()> changed) = 0;

    // The program has left its event loop, to end with `status`. Where the
    // window system's client cannot be torn down safely, the program ends
    // here, before Qt is.
    virtual void endafterloop(int status) = 0;

    // The letter at the place of the key with native scan code `scancode`
    // on a US keyboard (Qt::Key_A to Qt::Key_Z), or 0: another key, or a
    // window system that does not number keys by their place.
    virtual int usletterat(quint32 scancode) const = 0;

    // Whether the windows stay on the screen until the program has gone,
    // where taking them off would only race the window system's client.
    // Elsewhere they leave it as the program ends.
    virtual bool windowsstayuntilexit() const = 0;
};

} // namespace ui::platform
