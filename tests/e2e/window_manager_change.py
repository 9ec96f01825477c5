"""The window manager goes away, or another takes its place, in the middle
of a game with a dialog open: the window on top takes the keyboard back,
as with none at start, and the game goes on.

Usage: window_manager_change.py GAME [--wm NAME]
"""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import TITLES, WINDOW_MANAGERS, run_checks, wait_for  # noqa: E402


def play_on(desktop, game, dialog, dialog_id, settled):
    """Once the window manager's change has settled (`settled()`) and the
    dialog has the keyboard back, Enter closes it; the board then has the
    keyboard, and takes digits, a new game and Alt+E."""
    wait_for("the dialog with the keyboard",
             lambda: settled() and desktop.has_keyboard(game, dialog, dialog_id))
    desktop.keys("Return")
    wait_for("the dialog to close", lambda: not game.dialogs())
    game.await_keyboard()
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
    dialog = wait_for("the give-up dialog", lambda: game.window(TITLES["tarvikgvup"]))
    dialog_id = desktop.dialog_window(game)
    old_frame = wait_for("the dialog in its frame",
                         lambda: (f := desktop.frame(dialog_id)) != int(dialog_id) and f)
    # The dialog as the player has it, with the keyboard: the change comes
    # in the middle of the game, not in the moment the window manager may
    # still be handing the dialog the focus, which no player aims at.
    wait_for("the dialog with the keyboard", lambda: desktop.has_keyboard(game, dialog, dialog_id))
    return game, dialog, dialog_id, old_frame


def the_window_manager_goes_away(desktop, binary):
    game, dialog, dialog_id, _ = open_give_up(desktop, binary)
    desktop.wm_process.send_signal(signal.SIGKILL)
    desktop.wm_process.wait()
    # Whether the frame goes with it is the window manager's: mutter 48's
    # frames belong to a client of their own, which outlives it.
    play_on(desktop, game, dialog, dialog_id, lambda: True)


def another_window_manager_takes_over(desktop, binary):
    game, dialog, dialog_id, old_frame = open_give_up(desktop, binary)
    argv = WINDOW_MANAGERS[desktop.wm][0]
    replace = argv + ([] if "--replace" in argv else ["--replace"])
    old = desktop.wm_process
    desktop.wm_process = desktop.spawn(replace)
    old.wait(10)
    play_on(desktop, game, dialog, dialog_id,
            lambda: desktop.frame(dialog_id) not in (int(dialog_id), old_frame))


if __name__ == "__main__":
    run_checks((the_window_manager_goes_away, another_window_manager_takes_over))
