"""Reproduces, in a plain Qt program, the fault the game's relay of keys
for a destroyed surface works round (ui/quirks/lostkeys.h): a key typed
right after the Esc that closes a dialog is sent by the compositor to the
dialog's surface, which Qt destroyed as it hid the dialog, and Qt's
Wayland client drops it unseen, though the program keeps the dialog's
window (as the game does, to send on what reaches it). The program
(tests/tools/plainboard.cpp --keep, nothing of the game's) should see the
digit, in its main window or the dialog closed.

The compositor reads nothing of the program's from the Esc on (its
requests held, wayland_hold.py), so the digit typed once the dialog has
hidden goes to the dialog's surface every time, as it does now and then
when a player types fast. Before Qt 6.11, where the relay is built, the
digit must be lost at least once in TRIES tries; from 6.11 on, in none.
If it is not lost where the relay is built, this fails: Qt has mended it,
and the relay's gate can be narrowed.

Usage: reproduce_lost_keys.py PLAIN_QT_PROGRAM [--wm NAME]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import Failure, qt_before, run_checks  # noqa: E402
from plainprogram import against_gate, dialog_behind_a_hold  # noqa: E402

TRIES = 3


def one_try(desktop, plain, tries):
    """Where the digit typed at the closed dialog's surface went: "main",
    "dialog" (handed to the closed dialog) or None (dropped unseen)."""
    with dialog_behind_a_hold(desktop, plain, tries, "--keep") as (hold, echo):
        hold.hold()
        desktop.keys("Escape")
        try:
            if not echo.wait("hidden About", 10):
                raise Failure(f"try {tries}: the Esc did not close the dialog: {echo.seen}")
            desktop.keys("5")
            arrived = echo.wait("typed 5", 3)
        finally:
            hold.release()
        return "main" if arrived else "dialog" if "key 5 at About" in echo.seen else None


def a_key_for_a_surface_gone_is_dropped(desktop, plain):
    gated = qt_before(6, 11)
    went = []
    for tries in range(1, TRIES + 1):
        went.append(one_try(desktop, plain, tries))
        if went[-1] is None:
            break
    seen = (f"the 5 sent to the closed dialog's surface was dropped unseen, at try {len(went)} "
            f"of {TRIES}" if went[-1] is None else None)
    against_gate(desktop, gated, seen,
                 f"a key for a surface gone dropped, in {TRIES} tries (it went to {went})",
                 "built before Qt 6.11", "relay")


def main():
    run_checks([a_key_for_a_surface_gone_is_dropped], wm="sway")


if __name__ == "__main__":
    main()
