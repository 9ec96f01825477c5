"""Reproduces, in a plain Qt program, the fault the game's relay of keys
for a destroyed surface works round (ui/quirks/lostkeys.h): a key
typed right after the Esc that closes a dialog is sent by the compositor
to the dialog's surface, which Qt destroyed as it hid the dialog, and Qt's
Wayland client drops it unseen, though the program keeps the dialog's
window (as the game does, to send on what reaches it). The program
(tests/tools/plainboard.cpp --keep, nothing of the game's) should see the
digit, in its main window or the dialog closed.

The fault must show, at least once in TRIES tries; it does in one to five
on Qt 6.4, 6.8 and 6.11 alike. The game needs the relay before Qt 6.11
only: with 6.11 something else of the game's keeps the keys, not known
yet (ui/quirks/lostkeys.h). If the fault no longer shows, this fails:
Qt has mended it, and the relay's gate can be narrowed to the versions
that still lose the key.

Usage: reproduce_lost_keys.py PLAIN_QT_PROGRAM [--wm NAME]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import FACTS, Failure, run_checks  # noqa: E402
from plainprogram import start  # noqa: E402

TRIES = 30


def a_key_typed_as_a_dialog_closes_is_dropped(desktop, plain):
    _, echo = start(desktop, plain, "--keep")
    given = stuck = 0
    for tries in range(1, TRIES + 1):
        desktop.keys("alt+i")
        if not echo.wait("active About", 10):
            raise Failure(f"try {tries}: the plain Qt program's dialog was never made active")
        echo.seen = []
        desktop.keys("Escape", "5", delay_ms=0)
        arrived = echo.wait("typed 5", 3)
        closed = "hidden About" in echo.seen
        # Handed to the dialog closed is what a program that sends it on
        # (the game's session does) needs: not the fault. Nor is a dialog
        # the Esc never closed (Qt 6.11 sometimes takes neither key past
        # the dialog's window for seconds): the digit is lost with it, but
        # not for a surface gone.
        if closed and not arrived and "key 5 at About" not in echo.seen:
            print(f"reproduced: the 5 typed right after Esc was dropped unseen, at try {tries} "
                  f"of {TRIES} (Qt {FACTS['qt']}, {desktop.wm}; handed to the closed dialog "
                  f"in {given} tries before, the Esc stuck in {stuck})")
            return
        given += closed and not arrived
        if not closed:
            stuck += 1
            if not echo.wait("hidden About", 10):
                raise Failure(f"try {tries}: the dialog never closed: {echo.seen}")
        if "active Plain board" not in echo.seen and not echo.wait("active Plain board", 10):
            raise Failure(f"try {tries}: the main window was never made active again")
    raise Failure(f"the fault did not show in {TRIES} tries on Qt {FACTS['qt']} under "
                  f"{desktop.wm} (the 5 handed to the closed dialog in {given}, the Esc stuck "
                  f"in {stuck}): Qt has mended it, and the relay's gate may be narrowed")


def main():
    run_checks([a_key_typed_as_a_dialog_closes_is_dropped], wm="sway")


if __name__ == "__main__":
    main()
