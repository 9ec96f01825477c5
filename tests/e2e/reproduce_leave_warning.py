"""Reproduces, in a plain Qt program, the warning the game's logging rule
silences (the Wayland window system, Qt 6.8 to 6.10): Qt's Wayland client
warns "Got leave event for surface 0x0" each time GNOME's mutter says the
keyboard left a surface the client has destroyed, which is how the focus
leaves a closed dialog. A plain QDialog opened and closed with Esc CLOSES
times, hidden and kept as the game keeps its dialogs, Qt's own logging
rules untouched.

Where the rule is set it must show, for at least one of the closes; a
warning that no longer shows fails: Qt has mended it, and the gate can be
narrowed (Qt 6.11.2 beside mutter 50 no longer warns). Elsewhere it must
show for none: if it does, the gate leaves out a Qt that needs the rule.

Usage: reproduce_leave_warning.py PLAIN_QT_PROGRAM [--wm NAME]
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from desktop import Failure, qt_before, run_checks  # noqa: E402
from plainprogram import against_gate, open_dialog, running  # noqa: E402

CLOSES = 3
WARNING = "Got leave event for surface 0x0"


def the_keyboard_leaving_a_closed_dialog_is_warned_of(desktop, plain):
    gated = not qt_before(6, 8) and qt_before(6, 11)
    env = {k: v for k, v in desktop.env.items() if k != "QT_LOGGING_RULES"}
    with tempfile.TemporaryFile("w+", dir=desktop.workdir) as err:
        with running(desktop, plain, "--keep", stderr=err, env=env) as (_, echo):
            for closes in range(1, CLOSES + 1):
                open_dialog(desktop, echo, f"close {closes}: ")
                desktop.keys("Escape")
                # The compositor has said the keyboard left the dialog once
                # a digit reaches the main window. One typed too soon may be
                # lost (reproduce_lost_keys.py): typed again then.
                if not any(desktop.keys("5") or echo.wait("typed 5", 2) for _ in range(5)):
                    raise Failure(f"close {closes}: no digit typed after it reached the main "
                                  f"window: {echo.seen}")
        err.seek(0)
        warned = sum(WARNING in line for line in err)
    against_gate(desktop, gated,
                 f"{WARNING!r} {warned} times in {CLOSES} closes" if warned else None,
                 f"{WARNING!r} in {CLOSES} closes", "set on Qt 6.8 to 6.10", "logging rule")


def main():
    run_checks([the_keyboard_leaving_a_closed_dialog_is_warned_of], wm="mutter_wayland")


if __name__ == "__main__":
    main()
