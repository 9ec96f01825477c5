#include "ui/platform/waylandframes.h"

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

struct wl_display;
struct wl_event_queue;

namespace ui::platform::waylandframes {

namespace {

std::mutex gate;
std::thread::id guithread;
std::atomic<bool> installed{false};

using Dispatch = int (*)(wl_display*, wl_event_queue*);

// libwayland's own, which this program's definition below stands in front
// of. Qt loads libwayland-client with its Wayland plugin, privately, so it
// is asked by its name: by the time anything calls here it is loaded.
Dispatch libwayland() {
    static const Dispatch dispatch = [] {
        void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
        void* symbol = library ? dlsym(library, "wl_display_dispatch_queue_pending") : nullptr;
        if (!symbol) {
            std::fprintf(stderr,
                         "tarvik: libwayland-client has no wl_display_dispatch_queue_pending: %s\n",
                         dlerror());
            std::abort();
        }
        return reinterpret_cast<Dispatch>(symbol);
    }();
    return dispatch;
}

} // namespace

void install() {
    guithread = std::this_thread::get_id();
    installed.store(true, std::memory_order_release);
}

Held::Held()
    : lock_(gate) {}

// Every dispatch of a queue of Qt's own, the frame thread's among them,
// comes here (the executable exports it, and the dynamic linker finds the
// executable's first). The GUI thread's dispatches are never held: it is
// the one that holds the gate.
extern "C" __attribute__((visibility("default"))) int
wl_display_dispatch_queue_pending(wl_display* display, wl_event_queue* queue) {
    if (!installed.load(std::memory_order_acquire) || std::this_thread::get_id() == guithread)
        return libwayland()(display, queue);
    std::scoped_lock lock(gate);
    return libwayland()(display, queue);
}

} // namespace ui::platform::waylandframes

#endif
