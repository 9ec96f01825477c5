"""Reproduces, in a plain Qt program, the warning the game keeps off the
player's terminal (ui/quirks/staleaccessibles.h, from Qt 6.8 on): Qt's
accessibility bridge warns "Could not find accessible on path" each time an
assistive technology asks about an object the program has deleted, which a
screen reader does many times over for a dialog it heard of as it opened,
where the program deletes the dialog as it closes.

The plain QDialog, deleted as it closes, is found on the accessibility bus
while open; closed by Esc and gone from the program's windows, it is asked
its name once more. Where the game's filter is built the warning must come;
elsewhere it must not: if it does, the gate leaves out a Qt that needs the
filter.

Usage: reproduce_stale_accessible_warning.py PLAIN_QT_PROGRAM [--wm NAME]
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from desktop import qt_before, run_checks, wait_for  # noqa: E402
from plainprogram import against_gate, on_the_bus, open_dialog, running, windows  # noqa: E402

WARNING = "Could not find accessible on path"


def a_question_about_a_deleted_dialog_is_warned_of(desktop, plain):
    desktop.need_accessibility()
    gated = not qt_before(6, 8)
    with tempfile.TemporaryFile("w+", dir=desktop.workdir) as err:
        with running(desktop, plain, stderr=err) as (process, echo):
            app = wait_for("the plain program on the accessibility bus",
                           lambda: on_the_bus(process.pid))
            open_dialog(desktop, echo)
            dialog = wait_for("its dialog on the bus", lambda: next(
                (w for w in windows(app) if w.name == "About"), None))
            desktop.keys("Escape")
            wait_for("the dialog gone from the bus",
                     lambda: all(w.name != "About" for w in windows(app)))
            dialog.clear_cache()
            try:
                asked = dialog.name
            except Exception as e:  # noqa: BLE001 - the bridge's error is what is asked for
                asked = f"an error ({type(e).__name__})"
            # The bridge answered, so it has written whatever it warned.
            err.seek(0)
            warned = sum(WARNING in line for line in err)
    against_gate(desktop, gated,
                 f"{WARNING!r} for a question about the deleted dialog" if warned else None,
                 f"{WARNING!r} for a question about a deleted dialog (the answer: {asked})",
                 "built from Qt 6.8 on", "filter")


def main():
    run_checks([a_question_about_a_deleted_dialog_is_warned_of], wm="sway")


if __name__ == "__main__":
    main()
