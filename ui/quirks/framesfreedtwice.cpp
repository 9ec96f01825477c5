#include "ui/quirks/framesfreedtwice.h"
#include "ui/quirks/libwayland.h"

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)

#include <QVersionNumber>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <cstdio>
#include <thread>

struct wl_display;
struct wl_event_queue;

namespace ui::quirks::framesfreedtwice {

namespace {

std::mutex gate;
std::thread::id guithread;
std::atomic<bool> installed{false};

using Dispatch = int (*)(wl_display*, wl_event_queue*);

Dispatch librarydispatch() {
    static const auto dispatch =
        libwayland::function<Dispatch>("wl_display_dispatch_queue_pending");
    return dispatch;
}

} // namespace

void install(const char* running) {
    if (QVersionNumber::fromString(QLatin1String(running)) >= QVersionNumber(6, 8)) {
        std::fprintf(stderr, "tarvik: Wayland frames are left to Qt: Qt %s takes its own lock\n",
                     running);
        return;
    }
    guithread = std::this_thread::get_id();
    installed.store(true, std::memory_order_release);
}

bool guarding() {
    return installed.load(std::memory_order_acquire);
}

FramesHeld::FramesHeld()
    : lock_(gate) {}

// Every dispatch of a queue of Qt's own, the frame thread's among them,
// comes here (the executable exports it, and the dynamic linker finds the
// executable's first). The GUI thread's dispatches are never held: it is
// the one that holds the gate.
extern "C" __attribute__((visibility("default"))) int
wl_display_dispatch_queue_pending(wl_display* display, wl_event_queue* queue) {
    if (!installed.load(std::memory_order_acquire) || std::this_thread::get_id() == guithread)
        return librarydispatch()(display, queue);
    std::scoped_lock lock(gate);
    return librarydispatch()(display, queue);
}

void HeldDeletion::watch(QWidget& window) {
    window.installEventFilter(this);
}

bool HeldDeletion::eventFilter(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::DeferredDelete)
        if (QWindow* window = static_cast<QWidget*>(receiver)->windowHandle()) {
            const FramesHeld frameswait;
            window->destroy();
        }
    return false;
}

} // namespace ui::quirks::framesfreedtwice

#endif
