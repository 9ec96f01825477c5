"""Reproduces, in a plain Qt program, the fault the game's requeue of a
compositor's close works round (Wayland::requeueclose, built before Qt
6.8): Qt 6.4's Wayland client calls QWindow::close as it reads the
compositor's xdg_toplevel.close, while the keys it read just before wait in
Qt's queue. Esc and Alt+F4 typed at a plain QDialog with no pause, and read
by the program in one go (the compositor's events held back meanwhile, as
for a program busy a moment), the dialog is sent the close before the Esc
typed ahead of it.

Before Qt 6.8 the fault must show, at least once in TRIES tries; it did in
19 games of 20 under sway. From 6.8 on it must not show in any of CLEAN
tries: if it does, the workaround's gate leaves out a Qt that needs it.
Before 6.8, a fault that no longer shows fails too: Qt has mended it, and
the gate can be narrowed.

Usage: reproduce_close_ahead_of_keys.py PLAIN_QT_PROGRAM [--wm NAME]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import Failure, qt_before, run_checks, wait_for  # noqa: E402
from plainprogram import against_gate, dialog_behind_a_hold  # noqa: E402

TRIES = 10
CLEAN = 5
ORDER = ("key Esc at About", "close About")


def one_try(desktop, plain, tries):
    """What reached the plain program's dialog first: its Esc or its close."""
    with dialog_behind_a_hold(desktop, plain, tries) as (hold, echo):
        hold.hold_events()
        desktop.keys("Escape", "alt+F4", delay_ms=0)
        try:
            wait_for("the compositor's close among its events held", hold.held_closes)
        finally:
            hold.release_events()
        echo.wait("close About", 10)
        first = next((line for line in echo.seen if line in ORDER), None)
        if first is None:
            raise Failure(f"try {tries}: neither the Esc nor the close reached the dialog: "
                          f"{echo.seen}")
        return first


def a_compositors_close_overtakes_the_keys_before_it(desktop, plain):
    gated = qt_before(6, 8)
    tries = TRIES if gated else CLEAN
    seen = next((f"the compositor's close reached the dialog ahead of the Esc typed before it, "
                 f"at try {t} of {tries}" for t in range(1, tries + 1)
                 if one_try(desktop, plain, t) == "close About"), None)
    against_gate(desktop, gated, seen, f"the close ahead of the Esc, in {tries} tries",
                 "built before Qt 6.8", "requeue")


def main():
    run_checks([a_compositors_close_overtakes_the_keys_before_it], wm="sway")


if __name__ == "__main__":
    main()
