"""Reproduces, in a plain Qt program, what the game's filter of Qt's
accessibility updates works round (ui/quirks/activationtoldtwice.h): Qt
tells its accessibility bridge of a window's activation twice, by the
activation itself and by a change of the window's state, and the bridge
reads the second before Qt's active window has changed. So as a dialog
opens, assistive technology is told that its owner was activated, after
the dialog.

The plain QDialog opened by Alt+I, as a screen reader would hear it
(window:activate and window:deactivate). The fault must show in one of
TRIES openings; if it no longer does, this fails: Qt has mended it, and
the filter can be gated to the versions that still tell it.

Usage: reproduce_activation_told_twice.py PLAIN_QT_PROGRAM [--wm NAME]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import run_checks, wait_for  # noqa: E402
from plainprogram import against_gate, on_the_bus, open_dialog, running, windows  # noqa: E402
from screen_reader import events_while  # noqa: E402

TRIES = 5
OWNER = "Plain board"


def a_dialog_opening_tells_its_owner_activated(desktop, plain):
    desktop.need_accessibility()
    seen = None
    with running(desktop, plain, "--window-role") as (process, echo):
        app = wait_for("the plain program on the accessibility bus",
                       lambda: on_the_bus(process.pid))
        for tries in range(1, TRIES + 1):
            def open_about():
                open_dialog(desktop, echo, f"try {tries}: ")
                wait_for("its dialog on the bus",
                         lambda: any(w.name == "About" for w in windows(app)))
            heard = events_while(["window:activate", "window:deactivate"], open_about,
                                 told=lambda e: (e.type.split(":")[-1], e.source.name))
            # The owner was active all along: any word of its activation
            # is the second one.
            if ("activate", OWNER) in heard:
                seen = f"{OWNER!r} told activated as the dialog opened, at try {tries}: {heard!r}"
                break
            print(f"try {tries}: {heard!r}")
            desktop.keys("Escape")
            wait_for("the dialog gone from the bus",
                     lambda: all(w.name != "About" for w in windows(app)))
    against_gate(desktop, True, seen,
                 f"the owner told activated as its dialog opened, in {TRIES} tries",
                 "every Qt", "filter")


def main():
    run_checks([a_dialog_opening_tells_its_owner_activated], wm="sway")


if __name__ == "__main__":
    main()
