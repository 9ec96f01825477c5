#include "ui/quirks/lostkeys.h"
#include "ui/quirks/libwayland.h"

#include <QCoreApplication>
#include <QVersionNumber>

#include <wayland-client-protocol.h>

#include <cstdio>
#include <cstring>
#include <forward_list>
#include <utility>

namespace ui::quirks::lostkeys {

namespace {

std::function<wl_surface*()> target;

// One for each of the program's keyboards (one for each seat): Qt's
// listener, and where Qt has the keyboard, as Qt's listener keeps it from
// the events it is handed.
struct Keyboard {
    const wl_keyboard_listener* qt;
    void* data;
    wl_surface* focus = nullptr;
    // Where the program told Qt the keyboard went, before the compositor
    // said so.
    wl_surface* early = nullptr;

    void enter(wl_keyboard* keyboard, uint32_t serial, wl_surface* surface, wl_array* keys) {
        focus = surface;
        qt->enter(data, keyboard, serial, surface, keys);
    }
    void leave(wl_keyboard* keyboard, uint32_t serial, wl_surface* surface) {
        if (surface == focus)
            focus = nullptr;
        qt->leave(data, keyboard, serial, surface);
    }
};

std::forward_list<Keyboard> keyboards;

Keyboard& of(void* data) {
    return *static_cast<Keyboard*>(data);
}

void keymap(void* data, wl_keyboard* keyboard, uint32_t format, int32_t fd, uint32_t size) {
    of(data).qt->keymap(of(data).data, keyboard, format, fd, size);
}

void enter(void* data, wl_keyboard* keyboard, uint32_t serial, wl_surface* surface,
           wl_array* keys) {
    Keyboard& k = of(data);
    // No surface: one the program destroyed since; Qt ignores it.
    if (!surface) {
        k.qt->enter(k.data, keyboard, serial, surface, keys);
        return;
    }
    if (wl_surface* early = std::exchange(k.early, nullptr)) {
        // Told twice, Qt would warn of a keyboard entering where it is.
        if (surface == early)
            return;
        k.leave(keyboard, serial, early);
    }
    k.enter(keyboard, serial, surface, keys);
}

void leave(void* data, wl_keyboard* keyboard, uint32_t serial, wl_surface* surface) {
    Keyboard& k = of(data);
    if (surface == k.focus)
        k.early = nullptr;
    else if (!surface && k.early)
        // The compositor has let go of the surface destroyed. Where it gives
        // the keyboard next it says with the same events; if not to the
        // surface the program told Qt of, not there.
        QMetaObject::invokeMethod(
            qApp,
            [&k, keyboard, serial] {
                if (wl_surface* early = std::exchange(k.early, nullptr))
                    k.leave(keyboard, serial, early);
            },
            Qt::QueuedConnection);
    k.leave(keyboard, serial, surface);
}

void key(void* data, wl_keyboard* keyboard, uint32_t serial, uint32_t time, uint32_t code,
         uint32_t state) {
    Keyboard& k = of(data);
    if (!k.focus && target)
        if (wl_surface* to = target()) {
            wl_array nokeys{};
            k.enter(keyboard, serial, to, &nokeys);
            k.early = to;
        }
    k.qt->key(k.data, keyboard, serial, time, code, state);
}

void modifiers(void* data, wl_keyboard* keyboard, uint32_t serial, uint32_t depressed,
               uint32_t latched, uint32_t locked, uint32_t group) {
    of(data).qt->modifiers(of(data).data, keyboard, serial, depressed, latched, locked, group);
}

void repeatinfo(void* data, wl_keyboard* keyboard, int32_t rate, int32_t delay) {
    of(data).qt->repeat_info(of(data).data, keyboard, rate, delay);
}

constexpr wl_keyboard_listener relaylistener{.keymap = keymap,
                                             .enter = enter,
                                             .leave = leave,
                                             .key = key,
                                             .modifiers = modifiers,
                                             .repeat_info = repeatinfo};

} // namespace

Relay relay(const wl_keyboard_listener* listener, void* data, const std::string& unsuited) {
    if (!unsuited.empty()) {
        static bool said = false;
        if (!std::exchange(said, true))
            std::fprintf(stderr, "tarvik: keys typed as a dialog closes are left to Qt: %s\n",
                         unsuited.c_str());
        return {listener, data};
    }
    Keyboard& k = keyboards.emplace_front(Keyboard{.qt = listener, .data = data});
    return {&relaylistener, &k};
}

std::string unsuited(const char* running, int events) {
    if (QVersionNumber::fromString(QLatin1String(running)) >= QVersionNumber(6, 11))
        return std::string("the game keeps them unaided with Qt ") + running;
    constexpr int answered = sizeof(wl_keyboard_listener) / sizeof(void (*)());
    if (events > answered)
        return "libwayland's keyboard has " + std::to_string(events) +
               " events, of which the program knows " + std::to_string(answered);
    return {};
}

void sendlostkeysto(std::function<wl_surface*()> to) {
    target = std::move(to);
}

void destroying(wl_surface* surface) {
    if (!surface)
        return;
    for (Keyboard& k : keyboards) {
        if (k.focus == surface)
            k.focus = nullptr;
        if (k.early == surface)
            k.early = nullptr;
    }
}

// Qt sets each keyboard's listener as it finds the seat's keyboard, while
// the application is made, before anything of the program's could ask for
// it: every keyboard's events come by the program's listener, which hands
// them on as they came until told where lost keys go.
extern "C" __attribute__((visibility("default"))) int
wl_proxy_add_listener(wl_proxy* proxy, void (**implementation)(void), void* data) {
    using AddListener = int (*)(wl_proxy*, void (**)(void), void*);
    using ClassOf = const char* (*)(wl_proxy*);
    static const auto add = libwayland::function<AddListener>("wl_proxy_add_listener");
    static const auto classof = libwayland::function<ClassOf>("wl_proxy_get_class");
    if (std::strcmp(classof(proxy), "wl_keyboard") != 0)
        return add(proxy, implementation, data);
    static const auto* keyboard =
        static_cast<const wl_interface*>(libwayland::symbol("wl_keyboard_interface"));
    const Relay to = relay(reinterpret_cast<const wl_keyboard_listener*>(implementation), data,
                           unsuited(qVersion(), keyboard->event_count));
    // libwayland only reads the table.
    return add(proxy,
               reinterpret_cast<void (**)(void)>(const_cast<wl_keyboard_listener*>(to.listener)),
               to.data);
}

} // namespace ui::quirks::lostkeys
