"""What a screen reader finds on the accessibility bus: the board a frame,
each dialog a modal dialog whose description says what it shows (the answer
digits left to right), the About box named, and the lost dialog's labels in
reading order.

Usage: screen_reader.py GAME [--wm NAME]
"""

import argparse
import os
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(__file__))
from desktop import Checks, expect, make, wait_for  # noqa: E402


def misses(answer):
    """Twenty guesses of four different digits, none of them the answer."""
    out, n = [], 0
    while len(out) < 20:
        g = f"{n:04d}"
        n += 1
        if len(set(g)) == 4 and g != answer:
            out.append(g)
    return out


def spaced(answer):
    return " ".join(answer)


def windows_say_what_they_are(desktop, binary):
    game = desktop.start_game(binary)
    answer = game.answer()
    expect("the board's role", game.board.getRoleName(), "frame")
    desktop.keys("alt+g")
    dialog = wait_for("the give-up dialog", lambda: (game.dialogs() or [None])[0])
    expect("its role", dialog.getRoleName(), "dialog")
    expect("modal", dialog.getState().contains(pyatspi.STATE_MODAL), True)
    expect("its description", dialog.description, "Give Up. Answer is " + spaced(answer))
    desktop.keys("Escape")
    wait_for("the dialog to close", lambda: not game.dialogs())
    desktop.keys("alt+i")
    about = wait_for("the About box", lambda: (game.dialogs() or [None])[0])
    expect("the About box's name", about.name, "About Tarvik")
    desktop.keys("Escape")
    wait_for("the About box to close", lambda: not game.dialogs())
    # A typed letter replaces the debug text, so the new game's shows anew.
    desktop.keys("a")
    wait_for("the typed letter", lambda: game.debug() == "97")
    desktop.keys("alt+r")
    answer = game.answer()
    desktop.type("".join(misses(answer)), delay_ms=5)
    lost = wait_for("the lost dialog", lambda: (game.dialogs() or [None])[0], timeout=20)
    expect("its name", lost.name, "You lost ( ; _ ; )")
    expect("its description", lost.description, "You Lost. Answer is " + spaced(answer))
    labels = [c.name for c in lost if c is not None and c.getRole() == pyatspi.ROLE_LABEL]
    expect("its labels in reading order", labels,
           ["You Lost", "( ; _ ; )", "Answer is", *answer])
    desktop.keys("Escape")
    wait_for("the dialog to close", lambda: not game.dialogs())
    game.quit()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--wm", default="openbox")
    args = parser.parse_args()
    with make(args.wm) as desktop:
        checks = Checks(desktop)
        checks("windows say what they are", windows_say_what_they_are, desktop, args.game)
    checks.finish()


if __name__ == "__main__":
    main()
