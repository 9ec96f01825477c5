// Preloaded into the game by a test: every frame callback that a thread
// other than the main one frees (Qt's frame thread, as it answers a frame)
// waits a while first. That stretches the moment in which the GUI thread,
// taking a window off the screen, would free the same callback too, from a
// few microseconds on a busy machine to long enough for a test to close a
// dialog inside it every time.
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

struct wl_proxy;

namespace {

// libwayland's own. Qt loads it with its Wayland plugin, privately, so it
// is asked by its name.
template <typename Function> Function libwayland(const char* name) {
    void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    void* symbol = library ? dlsym(library, name) : nullptr;
    if (!symbol) {
        std::fprintf(stderr, "slowframes: no %s in libwayland-client: %s\n", name, dlerror());
        std::abort();
    }
    return reinterpret_cast<Function>(symbol);
}

} // namespace

extern "C" __attribute__((visibility("default"))) void wl_proxy_destroy(wl_proxy* proxy) {
    static const auto destroy = libwayland<void (*)(wl_proxy*)>("wl_proxy_destroy");
    static const auto classof = libwayland<const char* (*)(wl_proxy*)>("wl_proxy_get_class");
    if (gettid() != getpid() && std::strcmp(classof(proxy), "wl_callback") == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    destroy(proxy);
}
