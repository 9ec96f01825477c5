"""Reproduces, in a plain Qt program, the fault the game's relay of keys
for a destroyed surface works round (ui/platform/waylandkeys.h): a key
typed right after the Esc that closes a dialog is sent by the compositor
to the dialog's surface, which Qt destroyed as it hid the dialog, and Qt's
Wayland client drops it unseen, though the program keeps the dialog's
window (as the game does, to send on what reaches it). The program
(tests/tools/plainboard.cpp --keep, nothing of the game's) should see the
digit, in its main window or the dialog closed.

Where the relay is built (Qt before 6.11), the fault must show: at least
once in TRIES tries, which it does in one or two on Debian 12 and 13. If it
no longer does, this fails, and the relay's gate can be narrowed to the Qt
versions that still drop the key. Where the relay is not built, nothing is
asked of this Qt.

Usage: reproduce_lost_keys.py PLAIN_QT_PROGRAM [--wm NAME]
"""

import os
import selectors
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import FACTS, Failure, qt_before, run_checks, skip  # noqa: E402

TRIES = 30


class Echo:
    """What the plain program writes on stdout, line by line."""

    def __init__(self, process):
        self.process = process
        self.selector = selectors.DefaultSelector()
        self.selector.register(process.stdout, selectors.EVENT_READ)
        self.seen = []

    def wait(self, wanted, timeout):
        """True once a line `wanted` comes, false if none in `timeout` s;
        the lines read on the way are kept in `seen`."""
        end = time.monotonic() + timeout
        while (left := end - time.monotonic()) > 0:
            if not self.selector.select(left):
                break
            line = self.process.stdout.readline()
            if not line:
                raise Failure(f"the plain Qt program ended (status {self.process.wait()})")
            self.seen.append(line.strip())
            if line.strip() == wanted:
                return True
        return False


def a_key_typed_as_a_dialog_closes_is_dropped(desktop, plain):
    if not qt_before(6, 11):
        skip(f"the relay is not built with Qt {FACTS['qt']}, which hands such keys on itself")
    process = desktop.spawn([plain, "--silent", "--echo", "--keep"], stdout=subprocess.PIPE,
                            text=True)
    echo = Echo(process)
    if not echo.wait("active Plain board", 30):
        raise Failure("the plain Qt program's window was never made active")
    given = 0
    for tries in range(1, TRIES + 1):
        desktop.keys("alt+i")
        if not echo.wait("active About", 10):
            raise Failure(f"try {tries}: the plain Qt program's dialog was never made active")
        echo.seen = []
        desktop.keys("Escape", "5", delay_ms=0)
        arrived = echo.wait("typed 5", 3)
        # Handed to the dialog closed is what a program that sends it on
        # (the game's session does) needs: not the fault.
        if not arrived and "key 5 at About" not in echo.seen:
            print(f"reproduced: the 5 typed right after Esc was dropped unseen, at try {tries} "
                  f"of {TRIES} (Qt {FACTS['qt']}, {desktop.wm}; handed to the closed dialog "
                  f"in {given} tries before)")
            return
        given += not arrived
        if "active Plain board" not in echo.seen and not echo.wait("active Plain board", 10):
            raise Failure(f"try {tries}: the main window was never made active again")
    raise Failure(f"the fault did not show in {TRIES} tries on Qt {FACTS['qt']} under "
                  f"{desktop.wm} (the 5 handed to the closed dialog in {given}): the relay's "
                  f"gate (Qt before 6.11) may be narrowed")


def main():
    run_checks([a_key_typed_as_a_dialog_closes_is_dropped], wm="sway")


if __name__ == "__main__":
    main()
