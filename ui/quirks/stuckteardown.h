// Qt's Wayland client races its own threads as it tears itself down after
// the event loop:
// - Qt 6.4 destroys a window while its frame-callback thread still holds
//   the window's lock ("QMutex: destroying locked mutex" and two more lines
//   on the player's terminal), and may hang for ever, its display's event
//   thread waiting on a read that the frame-callback thread prepared and
//   never finished.
// - Qt 6.8.2 may hang for ever as it stops its display's event thread:
//   woken to stop while a read the GUI thread had prepared for it was still
//   to be done, that thread leaves without cancelling the read, so the
//   frame-callback thread waits in libwayland for it, and the teardown for
//   the frame-callback thread.
// The compositor lets go of all a client had when it goes; so the program
// ends as it leaves the loop, and Qt is not torn down at all. Nor are the
// windows taken off the screen first: on Qt 6.4 that would only race the
// frame callbacks once more (libwayland aborts, "wl_proxy_unref").
//
// Seen: Qt 6.4 under sway and KWin, Qt 6.8.2 under KWin, too rarely for the
// suite to reproduce. On Wayland, every Qt. Tests: e2e_exit_paths on
// Wayland (a stuck teardown still ends), e2e_wayland_* (the game ends with
// Qt's event threads slow to wake). What it costs: docs/workarounds.md,
// "What reaches beyond the game".
#pragma once

namespace ui::quirks::stuckteardown {

// Ends the program with `status` at once, what a screen reader was
// answered written out first.
[[noreturn]] void endnow(int status);

} // namespace ui::quirks::stuckteardown
