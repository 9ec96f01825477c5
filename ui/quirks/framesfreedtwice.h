// Qt 6.4's Wayland client answers frame callbacks on a thread of its own,
// and frees a window's callback there without the lock that taking the
// window off the screen on the GUI thread frees it under, and without
// looking whether it is still there: if the compositor answers the last
// frame of a dialog just as the dialog closes, both free it, and libwayland
// aborts ("wl_proxy_unref: Assertion `proxy->refcount > 0' failed"). Qt 6.8
// takes the window's frame lock on both sides.
//
// The program cannot take that lock, but it can keep the frame thread from
// answering anything while it takes a window off the screen: the thread
// answers frames through one libwayland call, which the program passes on
// to libwayland through a gate of its own.
//
// Seen: Qt 6.4 under sway and mutter, in bursts. Built before Qt 6.8, run on
// Wayland. Tests: lostkeys_tests (the gate's own), the Wayland bursts
// (docs/bursts.md).
#pragma once

#include <QObject>

#include <mutex>

class QWidget;

namespace ui::quirks::framesfreedtwice {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Closes the gate from now on, from the GUI thread, whenever a `FramesHeld`
// holds it. Until then, and on the GUI thread always, frames pass freely;
// and always where the Qt `running` (qVersion()) takes the lock itself,
// which is said once on stderr.
void install(const char* running);
// Whether a `FramesHeld` keeps the other threads' dispatches back.
bool guarding();

// While one lives, on the GUI thread, no other thread dispatches Wayland
// events, and none is in the middle of one; it waits for one that is.
class FramesHeld {
public:
    FramesHeld();

private:
    std::scoped_lock<std::mutex> lock_;
};

// The same thread may still hold a closed window's lock as the window goes
// ("QMutex: destroying locked mutex"), answering the window's last frame:
// a window watched here, about to be deleted (deleteLater), loses its
// native window first, with the frame thread held back.
class HeldDeletion : public QObject {
public:
    void watch(QWidget& window);
    bool eventFilter(QObject* receiver, QEvent* event) override;
};
#endif

} // namespace ui::quirks::framesfreedtwice
