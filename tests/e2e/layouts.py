"""Every access key acts under a keyboard layout without Latin letters, as
a Russian or Greek player has it: Alt with the key that carries D, G, R, I
or E beside its own letter. The layout is the desktop's (--layout: the
first group active), and the keys are the physical ones, at typing speed
and with no pause.

Usage: layouts.py GAME --layout ru,us|gr,us|ru [--wm NAME]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import TITLES, expect, run_checks, wait_for  # noqa: E402


def each_access_key_acts(desktop, binary, delay_ms=30):
    game = desktop.start_game(binary)
    game.await_keyboard()
    # Digits are digits on these layouts' number row.
    desktop.type("12", delay_ms=delay_ms)
    desktop.keys("alt+d", delay_ms=delay_ms)
    wait_for("Alt+D to delete the 2", lambda: game.boxes() == "1___")
    desktop.keys("alt+g", delay_ms=delay_ms)
    wait_for("the give-up dialog", lambda: game.window(TITLES["tarvikgvup"]))
    expect("the board's first line", game.line(0)[:len("Answer is ")], "Answer is ")
    game.close_dialogs()
    desktop.keys("alt+r", delay_ms=delay_ms)
    wait_for("Alt+R to blank the history", lambda: not game.line(0))
    desktop.keys("alt+i", delay_ms=delay_ms)
    wait_for("the About box", lambda: game.window("About Tarvik"))
    game.close_dialogs()
    game.quit()


def the_same_with_no_pause(desktop, binary):
    """Keys in a burst: each reaches the board in its place."""
    game = desktop.start_game(binary)
    game.await_keyboard()
    desktop.keys("5", "6", "alt+d", "7", "alt+d", "alt+d", "8", delay_ms=0)
    wait_for("the digits and deletions in order", lambda: game.boxes() == "8___")
    desktop.keys("alt+g", "Escape", "alt+r", "3", delay_ms=0)
    wait_for("a new game's first digit", lambda: game.boxes() == "3___" and not game.line(0))
    game.quit()


def main():
    run_checks([each_access_key_acts, the_same_with_no_pause])


if __name__ == "__main__":
    main()
