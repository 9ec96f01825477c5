"""Reproduces, in a plain Qt program, what the game puts right after its
compositor comes back (ui/quirks/compositorgone.h, remakeorphans): Qt's
reconnect (6.8 on) makes the program's windows anew newest first, a dialog
before the window it belongs to, which has no surface yet to name; KWin
takes the dialog for a window of its own, and the main window, mapped
after it, goes on top of it.

KWin as Plasma 6 runs it, under its wrapper, which starts it again as it
crashes. The plain program (QT_WAYLAND_RECONNECT set) opens its dialog by
Alt+I, and KWin is killed; once both windows are back, KWin's own stacking
must show the fault where the game's remaking is built (from Qt 6.8 on):
the dialog not transient for the main window, or not on top. Qt 6.4
cannot reconnect: the program ends, and there is nothing to show.

Usage: reproduce_orphaned_dialog.py PLAIN_QT_PROGRAM [--wm kwin_wrapper]
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import qt_before, run_checks, wait_for  # noqa: E402
from plainprogram import against_gate, open_dialog, running  # noqa: E402

OWNER = "Plain board"
WHOLE = [(OWNER, False, None), ("About", True, OWNER)]


def a_dialog_remade_before_its_owner_is_orphaned(desktop, plain):
    gated = not qt_before(6, 8)
    with running(desktop, plain,
                 env=dict(desktop.env, QT_WAYLAND_RECONNECT="1")) as (process, echo):
        open_dialog(desktop, echo)
        desktop.kill_compositor()
        if not gated:
            status = process.wait(timeout=40)
            against_gate(desktop, gated, None, f"a dialog remade before its owner (no "
                         f"reconnect: the program ended, status {status})",
                         "built from Qt 6.8 on", "remaking")
            return

        def both():
            ours = [w for w in desktop.stacking() if w[0] in (OWNER, "About")]
            return ours if len(ours) == 2 else None
        wait_for("both windows back in KWin's stacking", both, timeout=20)
        # KWin stacks and activates as it maps; a moment for the last of it.
        time.sleep(1)
        ours = both()
    against_gate(desktop, gated,
                 f"KWin stacks the plain program's windows {ours} (bottom first) after the "
                 f"reconnect, not {WHOLE}" if ours != WHOLE else None,
                 "a dialog remade before its owner", "built from Qt 6.8 on", "remaking")


def main():
    run_checks([a_dialog_remade_before_its_owner_is_orphaned], wm="kwin_wrapper")


if __name__ == "__main__":
    main()
