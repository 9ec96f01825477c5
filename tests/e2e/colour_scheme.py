"""The board's colours follow the desktop's light or dark preference, as a
portal of the test's own gives it (fake_portal.py) under GNOME's platform
theme: dark from the start where the desktop prefers dark, Qt's light
palette where it prefers light or nothing or no portal says, and each
change while the game runs; Qt 6.8's own colour scheme where Qt knows one;
and a dark palette that KDE's theme gives is left as it is. Read in the
board's pixels: the window's ground, the entry boxes and the history's
first line, each ground dark or light and its text readable on it.

Usage: colour_scheme.py GAME [--wm NAME]
"""

import collections
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import FACTS, Failure, qt_before, run_checks, skip, wait_for  # noqa: E402
from fake_portal import FakePortal  # noqa: E402

GNOME = {"XDG_CURRENT_DESKTOP": "GNOME"}

# Parts of the board in its own pixels at 96 DPI: a corner of the window's
# ground, the entry boxes (the window's ground too) and the history's first
# line (the history box's).
REGIONS = {"the window": (1, 1, 6, 6), "the entry boxes": (8, 16, 192, 65),
           "the history's first line": (232, 32, 113, 25)}
TEXT = ("the entry boxes", "the history's first line")
# WCAG's least contrast for text to be read; and how dark or light a ground
# is to count as such (relative luminance: GNOME's dark ground is 0.02,
# Qt's light one 0.86).
READABLE = 4.5
DARK, LIGHT = 0.1, 0.6

# A dark KDE colour scheme as Plasma writes it: Breeze Dark's grounds.
KDE_WINDOW, KDE_VIEW = (32, 35, 38), (20, 22, 24)
KDEGLOBALS = f"""[General]
ColorScheme=BreezeDark

[Colors:Window]
BackgroundNormal={",".join(map(str, KDE_WINDOW))}
ForegroundNormal=252,252,252

[Colors:View]
BackgroundNormal={",".join(map(str, KDE_VIEW))}
ForegroundNormal=252,252,252

[Colors:Button]
BackgroundNormal=41,44,48
ForegroundNormal=252,252,252

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252
"""


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = map(linear, rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    light, dark = sorted((luminance(a), luminance(b)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def look(desktop, game):
    """Each region's ground (its commonest colour) and the contrast of its
    text (the pixel that stands out most from that ground)."""
    width = FACTS["board_size"]["width"]
    raw = desktop.pixels(game.board_id, 0, 0, width, FACTS["board_size"]["height"])
    seen = {}
    for name, (x, y, w, h) in REGIONS.items():
        pixels = [tuple(raw[3 * (row * width + col):3 * (row * width + col) + 3])
                  for row in range(y, y + h) for col in range(x, x + w)]
        ground = collections.Counter(pixels).most_common(1)[0][0]
        seen[name] = ground, max(contrast(ground, p) for p in pixels)
    return seen


def judged(seen):
    """"dark" or "light" where every ground is so and every text readable;
    otherwise what is wrong."""
    faults = [f"{name}'s text {ratio:.1f}:1 on its ground #{bytes(ground).hex()}"
              for name, (ground, ratio) in seen.items() if name in TEXT and ratio < READABLE]
    grounds = [luminance(ground) for ground, _ in seen.values()]
    scheme = ("dark" if all(g < DARK for g in grounds) else
              "light" if all(g > LIGHT for g in grounds) else
              "mixed: " + ", ".join(f"{name} #{bytes(ground).hex()}"
                                    for name, (ground, _) in seen.items()))
    return "; ".join([scheme, *faults])


def shows(desktop, game, wanted, why):
    """Waits until the board is `wanted`, dark or light, with its texts
    readable: a change takes the game a moment, the more so on a busy machine."""
    last = []
    def now():
        last[:] = [judged(look(desktop, game))]
        return last[0] == wanted
    try:
        wait_for(f"the board {wanted} {why}", now, timeout=15, interval=0.2)
    except Failure as e:
        raise Failure(f"{e}: it is {last[0]}") from None


def guessed(desktop, game):
    """A guess on the board, in the boxes and the history's first line."""
    game.await_keyboard()
    while True:
        desktop.type("1234")
        if "BINGO" not in wait_for("the guess judged", lambda: game.line(0)):
            return
        # The answer was 1234 (one game in 5040): another game.
        game.close_dialogs()
        desktop.keys("alt+r")
        wait_for("a blank board", lambda: not game.line(0))


def at_start(scheme, wanted, how="", **portal):
    """A check of the board at start where the portal says `scheme` (None:
    no portal at all), made as FakePortal(..., **portal)."""
    def check(desktop, binary):
        if scheme is None:
            game = desktop.start_game(binary, env=GNOME)
            guessed(desktop, game)
            shows(desktop, game, wanted, "with no portal")
        else:
            with FakePortal(desktop, scheme, **portal) as fake:
                game = desktop.start_game(binary, env=GNOME)
                guessed(desktop, game)
                # Light only once the game has heard the portal, which
                # might have made it dark.
                if wanted == "light":
                    wait_for("the game's read of the portal", fake.answered, timeout=15)
                shows(desktop, game, wanted, f"where the portal says {scheme} at start")
        game.quit()
    check.__name__ = (f"{wanted} with no portal" if scheme is None
                      else f"{wanted} where the portal says {scheme}{how}")
    return check


def follows_each_change_while_it_runs(desktop, binary):
    with FakePortal(desktop, 0) as fake:
        game = desktop.start_game(binary, env=GNOME)
        guessed(desktop, game)
        wait_for("the game's read of the portal", fake.answered, timeout=15)
        shows(desktop, game, "light", "at start, where the portal says 0")
        for scheme, wanted in ((1, "dark"), (2, "light"), (1, "dark"), (0, "light")):
            fake.set(scheme)
            shows(desktop, game, wanted, f"once the portal says {scheme}")
        game.quit()


def qts_own_scheme_where_qt_knows_one(desktop, binary):
    """Qt 6.8's GNOME theme reads a dark scheme off the GTK theme's name."""
    if qt_before(6, 5):
        skip("Qt before 6.5 has no colour scheme of its own")
    if not qt_before(6, 11):
        skip("Qt 6.11's GNOME theme takes its scheme from the portal's color-scheme, as the "
             "other checks do, and the GTK theme's name only where that says nothing, "
             "without telling of a change of name")
    with FakePortal(desktop, 0) as fake:
        game = desktop.start_game(binary, env=GNOME)
        guessed(desktop, game)
        wait_for("the game's read of the portal", fake.answered, timeout=15)
        shows(desktop, game, "light", "at start, where the portal says 0")
        fake.gtk_theme("Adwaita-dark")
        shows(desktop, game, "dark", "once the GTK theme is Adwaita-dark")
        game.quit()


def a_dark_kde_palette_is_kept(desktop, binary):
    config = os.path.join(desktop.workdir, "kde-config")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "kdeglobals"), "w") as f:
        f.write(KDEGLOBALS)
    with FakePortal(desktop, 1):
        game = desktop.start_game(binary, env={"XDG_CURRENT_DESKTOP": "KDE",
                                               "KDE_SESSION_VERSION": "5",
                                               "XDG_CONFIG_HOME": config})
        guessed(desktop, game)
        shows(desktop, game, "dark", "under Breeze Dark")
        seen = look(desktop, game)
        for name, wanted in (("the window", KDE_WINDOW), ("the history's first line", KDE_VIEW)):
            if seen[name][0] != wanted:
                raise Failure(f"{name}'s ground is #{bytes(seen[name][0]).hex()}, not KDE's "
                              f"#{bytes(wanted).hex()}")
        game.quit()


def main():
    run_checks([
        at_start(1, "dark"),
        at_start(0, "light"),
        at_start(2, "light"),
        at_start("none", "light"),
        at_start(None, "light"),
        at_start(1, "dark", ", as an older portal with Read alone", read_only=True),
        at_start(1, "dark", ", later than the start waits", late=2),
        follows_each_change_while_it_runs,
        qts_own_scheme_where_qt_knows_one,
        a_dark_kde_palette_is_kept,
    ])


if __name__ == "__main__":
    main()
