// Preloaded into the game by a test: Qt's Wayland event thread, each time
// a wait on a condition returns, sleeps a while before it goes on. Qt 6.8
// stops that thread at the end by waking it from such a wait; if the GUI
// thread has just prepared a read for it, the thread leaves without doing
// or cancelling it, and the end waits for ever. Woken slowly, the thread
// meets that every time rather than once in some thousand ends.
#include <dlfcn.h>
#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Wait = int (*)(pthread_cond_t*, pthread_mutex_t*);

// The C library's own, at the version programs built today call.
Wait libcwait() {
    void* symbol = dlvsym(RTLD_NEXT, "pthread_cond_wait", "GLIBC_2.3.2");
    if (!symbol) {
        std::fprintf(stderr, "slowwake: no pthread_cond_wait: %s\n", dlerror());
        std::abort();
    }
    return reinterpret_cast<Wait>(symbol);
}

bool waylandeventthread() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    // "WaylandEventThread", cut to the kernel's 15 characters.
    return std::strcmp(name, "WaylandEventThr") == 0;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int pthread_cond_wait(pthread_cond_t* cond,
                                                                        pthread_mutex_t* mutex) {
    static const Wait wait = libcwait();
    const int result = wait(cond, mutex);
    if (waylandeventthread())
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return result;
}
