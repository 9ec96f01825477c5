"""The one harness for the real binary: a private desktop for end-to-end
tests and benchmarks, read as a screen reader reads it.

Xvfb with the window manager of the test's choosing, or a Wayland
compositor's headless backend (sway, mutter, kwin_wayland, weston), the
accessibility bus on the session bus the test runs under (dbus-run-session), the game started on it, keys typed as a keyboard types
them, the mouse, the window's pixels, and the game's windows and labels
read back through AT-SPI; Orca, the screen reader, where a test wants it.
What the tests know of the program (titles, the board's size) comes from
the build (TARVIK_FACTS), and nothing of the player's own environment
(../player-environment.txt) reaches what runs here.

Everything started here is ended, by its process id, when the desktop closes.

The scripts import all of it from here, and make() and run_checks() are
here; each desktop, and what they share, is a module of desktops/:

  checks.py   a check's failures (Failure, CommandFailed), skips (need,
              skip), waits (wait_for), expect, and a script's verdict
              (Checks)
  base.py     what every desktop has (Desktop: its processes, the player's
              environment kept out, the accessibility bus), the game on it
              (Game), and the build's facts (FACTS, TITLES, qt_before)
  keys.py     the keys the tests type: Linux key codes and X keysyms
  x11.py      X11Desktop: Xvfb under openbox, mutter, kwin_x11, xfwm4,
              icewm, twm or none (WINDOW_MANAGERS)
  wayland.py  WaylandDesktop, what the compositors below share
  sway.py     SwayDesktop (sway)
  mutter.py   MutterDesktop (mutter_wayland)
  kwin.py     KwinDesktop (kwin_wayland), KwinWrapperDesktop (kwin_wrapper)
  weston.py   WestonDesktop (weston, for title_bars.py)
  orca.py     ScreenReader: Orca, read from its log
  solver.py   score, Solver, ANSWER_LINE: the board's rules as a player
              plays by them
"""

import os
import sys

# Everything the scripts (and bench/run.py) import from here, from where it
# lives; checks.py first, which sets the hook that skips a script.
from desktops.checks import (SKIP, Checks, CommandFailed, Failure, Skipped,  # noqa: F401
                             expect, need, skip, wait_for)
from desktops.base import (ACCESSIBILITY_TOOLS, BOARD_TITLE, FACTS, HERE, QT_OWN,  # noqa: F401
                           TITLES, Desktop, Game, accessibility_bus, bus_clients, bus_daemon,
                           facts, find, listens, player_environment, pyatspi, qt_before,
                           qts_own, qts_own_kinds)
from desktops.keys import KEYCODES, KEYSYMS, keycode  # noqa: F401
from desktops.x11 import WINDOW_MANAGERS, X11Desktop, x11_mutter  # noqa: F401
from desktops.wayland import WaylandDesktop  # noqa: F401
from desktops.sway import SwayDesktop
from desktops.mutter import MutterDesktop
from desktops.kwin import KwinDesktop, KwinWrapperDesktop
from desktops.weston import WestonDesktop  # noqa: F401
from desktops.orca import ScreenReader  # noqa: F401
from desktops.solver import ALL_GUESSES, ANSWER_LINE, Solver, score  # noqa: F401


WAYLAND_DESKTOPS = {"sway": SwayDesktop, "mutter_wayland": MutterDesktop,
                    "kwin_wayland": KwinDesktop, "kwin_wrapper": KwinWrapperDesktop}


def make(wm, layout=None):
    """The desktop to test on: an X11 window manager's (or none), or a
    Wayland compositor's (WAYLAND_DESKTOPS), with a keyboard of `layout`."""
    desktop = WAYLAND_DESKTOPS[wm]() if wm in WAYLAND_DESKTOPS else X11Desktop(wm)
    desktop.layout = layout
    return desktop


def run_checks(checks, arguments=(), setup=None, wm="openbox"):
    """What a script's main does: reads GAME, the named `arguments` and
    --wm NAME (`wm` if not given) and --layout LAYOUTS (a US keyboard if
    not given) from its command line, makes that desktop,
    and runs each check as check(desktop, *setup(desktop), GAME,
    *arguments), then exits with their verdict. `setup` starts what the
    checks share (Orca). `checks` may also be a function of the desktop
    that returns the checks for it."""
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    for name in arguments:
        parser.add_argument(name)
    parser.add_argument("--wm", default=wm)
    parser.add_argument("--layout")
    args = parser.parse_args()
    with make(args.wm, args.layout) as desktop:
        shared = setup(desktop) if setup else ()
        results = Checks(desktop)
        # TARVIK_CHECKS=name,name runs those alone, to replay one.
        only = set(filter(None, os.environ.get("TARVIK_CHECKS", "").split(",")))
        names = []
        for check in checks(desktop) if callable(checks) else checks:
            names.append(check.__name__)
            if only and check.__name__ not in only:
                continue
            results(check.__name__.replace("_", " "), check, desktop, *shared, args.game,
                    *(getattr(args, name) for name in arguments))
    # A name misspelt would run nothing and pass.
    if only - set(names):
        print(f"TARVIK_CHECKS names no check of this script: {', '.join(sorted(only - set(names)))}"
              f"; its checks are: {', '.join(names)}")
        sys.exit(2)
    results.finish()
