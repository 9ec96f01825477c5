// When the Wayland compositor goes while the game runs (it crashed, or was
// killed). Plasma 6 starts KWin again on the same socket (its
// kwin_wayland_wrapper holds the socket), and Qt 6.8 can connect to the new
// one and make the windows anew, where asked to (QT_WAYLAND_RECONNECT);
// Qt 6.4 cannot. Where the game cannot go on, Qt ends it with a line of its
// own and status 1 (6.4) or 255 (6.8), or, asked to reconnect where no
// compositor holds the socket any more (sway's went with sway), with a few
// lines of its attempt and 1; here it ends with one line of the game's own
// and status 1, as when the window system cannot start.
//
// Qt says that the connection broke only in its log, just before it ends
// the program or reconnects, so the game reads that in its own message
// handler: it is the one word Qt gives.
//
// Seen: Qt 6.4 and 6.8 under sway, mutter and KWin killed; KWin under its
// wrapper. On Wayland, every Qt (the reconnect from 6.8). Tests:
// e2e_compositor_restart_*. Reproducer of the dialog remade before its
// owner: docs/faults/orphaned-dialog.md.
#pragma once

namespace ui::quirks::compositorgone {

// Before Qt starts on Wayland: on Qt 6.8, asks it to reconnect where the
// compositor comes back (the player's own QT_WAYLAND_RECONNECT, if set,
// stays as it is). Where none comes back that costs nothing: the game ends
// as it would have.
void reconnect();

// Once Qt has started on Wayland (startupdone(), the program's own start,
// not a test's): from now on a compositor that goes ends the game with one
// line and status 1, or, where Qt reconnects, the windows are put back as
// they were.
void watch();

} // namespace ui::quirks::compositorgone
