// A compositor sends each key to the surface it last gave the keyboard. A
// dialog that has just closed is hidden, and Qt's Wayland client before
// 6.11 destroys a window's surface as it hides; until the compositor has
// read that and handed the keyboard on (to the owner, mostly), the keys
// typed next are still sent to that surface: a moment, longer on a busy
// machine. Qt drops them ("We destroyed the keyboard focus surface, but
// the server didn't get the message yet"), though they were typed at the
// program. They go to the window the program gives the keyboard to
// instead, Qt being told the keyboard entered it, as the compositor tells
// it a moment later. Qt 6.11 keeps a hidden window's surface, and the keys
// reach the hidden window, which the session sends on.
//
// Qt hands libwayland the listener of each keyboard's events through one
// call, which the program defines in front of libwayland's
// (quirks/libwayland.h): the program's listener sees each event first, and
// hands it on to Qt's. Where that Qt or libwayland is not what the relay
// was written for, it stands aside and says so.
//
// Seen: Qt 6.4.2 and 6.8.2, sway, mutter, KWin; not 6.11.2. Built before
// Qt 6.11, run on Wayland. Tests: lostkeys_tests, e2e_wayland_* (a key
// sent to a dialog gone reaches the board). Reproducer:
// docs/faults/lost-keys.md.
#pragma once

#include <QtGlobal>

#include <functional>
#include <string>

struct wl_keyboard_listener;
struct wl_surface;

namespace ui::quirks::lostkeys {

#if QT_VERSION < QT_VERSION_CHECK(6, 11, 0)

// What stands in front of a keyboard's own `listener` (Qt's) and its
// `data`: the listener to set in its place, and the data to set it with.
struct Relay {
    const wl_keyboard_listener* listener;
    void* data;
};
// Where `unsuited` is not empty, Qt's own listener and data, and the
// reason said once on stderr: the relay stands aside.
Relay relay(const wl_keyboard_listener* listener, void* data, const std::string& unsuited = {});

// Why the relay must stand aside, or nothing: with the Qt `running`
// (qVersion()) the game keeps such keys unaided, or libwayland's keyboard
// has `events` events, more than the relay's listener answers (it would
// call past its end).
std::string unsuited(const char* running, int events);

// From now on, a key that comes while Qt has the keyboard on no surface of
// the program's goes to the surface `target` names, if any (else to Qt as
// it came). GUI thread only, as Qt's keyboard events are.
void sendlostkeysto(std::function<wl_surface*()> target);

// The program is about to destroy `surface`; where Qt has the keyboard on
// it, it has it on none once it has gone.
void destroying(wl_surface* surface);

#else
// Nothing to relay: the game keeps such keys with this Qt unaided.
inline void sendlostkeysto(std::function<wl_surface*()>) {}
inline void destroying(wl_surface*) {}
#endif

} // namespace ui::quirks::lostkeys
