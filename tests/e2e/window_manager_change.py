"""The window manager goes away, or another takes its place, in the middle
of a game with a dialog open: the window on top takes the keyboard back,
as with none at start, and the game goes on.

Usage: window_manager_change.py GAME [--wm NAME]
"""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import TITLES, WINDOW_MANAGERS, run_checks, wait_for  # noqa: E402


def play_on(desktop, game):
    """Enter closes the give-up dialog; the board then takes digits, a new
    game and Alt+E."""
    desktop.keys("Return")
    wait_for("the dialog to close", lambda: not game.dialogs())
    desktop.keys("alt+r", "3", "4", "5")
    wait_for("the digits on a new game", lambda: game.boxes() == "345_")
    desktop.keys("alt+e")
    game.expect_exit()


def open_give_up(desktop, binary):
    if desktop.wm_process.poll() is not None:  # the last check's went away
        desktop._start_wm()
    game = desktop.start_game(binary)
    game.await_keyboard()
    desktop.keys("1", "2", "alt+g")
    wait_for("the give-up dialog", lambda: game.window(TITLES["tarvikgvup"]))
    return game


def the_window_manager_goes_away(desktop, binary):
    game = open_give_up(desktop, binary)
    desktop.wm_process.send_signal(signal.SIGKILL)
    desktop.wm_process.wait()
    time.sleep(0.5)
    play_on(desktop, game)


def another_window_manager_takes_over(desktop, binary):
    game = open_give_up(desktop, binary)
    argv = WINDOW_MANAGERS[desktop.wm][0]
    replace = argv + ([] if "--replace" in argv else ["--replace"])
    old = desktop.wm_process
    desktop.wm_process = desktop.spawn(replace)
    old.wait(10)
    time.sleep(1)
    play_on(desktop, game)


if __name__ == "__main__":
    run_checks((the_window_manager_goes_away, another_window_manager_takes_over))
