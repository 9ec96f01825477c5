"""A dialog stays above the board and keeps the keyboard while it is open:
a click on the board, on a button or on its title bar, leaves the dialog the
active window and on top, with the window manager told it is modal; and
what is typed right after it closed reaches the board, the keys the X
server had sent it among them.

Usage: modal.py GAME [--wm NAME]
"""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import TITLES, Failure, expect, run_checks, wait_for  # noqa: E402

# A point of the title bar, above the client area.
TITLE_BAR = (240, -10)


def stacking(desktop):
    """The root's children, top first: window managers' frames and others."""
    out = desktop.run(["xwininfo", "-root", "-children"]).stdout
    return [line.split()[0] for line in out.splitlines() if line.strip().startswith("0x")]


def above(desktop, upper, lower):
    order = [int(i, 16) for i in stacking(desktop)]
    return order.index(desktop.frame(upper)) < order.index(desktop.frame(lower))


def await_on_top(desktop, game, dialog, dialog_id, after):
    """Waits until the dialog is active, the board is not, and the dialog is
    stacked above it; `after` says what came before, for a failure."""
    try:
        wait_for("the dialog on top with the keyboard", lambda: game.is_active(dialog)
                 and not game.is_active(game.board) and above(desktop, dialog_id, game.board_id))
    except Failure:
        raise Failure(f"{after}: dialog active {game.is_active(dialog)}, board active "
                      f"{game.is_active(game.board)}, dialog above "
                      f"{above(desktop, dialog_id, game.board_id)}")


def clicks_on_the_board_leave_the_dialog_on_top(desktop, binary):
    game = desktop.start_game(binary)
    game.await_keyboard()
    button = game.centre(game.board, "7")
    # The point is the button's: with no dialog open, a click there types 7.
    desktop.click(game.board_id, *button)
    wait_for("the clicked 7", lambda: game.boxes() == "7___")
    desktop.keys("alt+g")
    dialog = wait_for("the give-up dialog", lambda: game.window(TITLES["tarvikgvup"]))
    dialog_id = desktop.dialog_window(game)
    states = desktop.run(["xprop", "-id", dialog_id, "_NET_WM_STATE"]).stdout
    if "_NET_WM_STATE_MODAL" not in states:
        raise Failure(f"the dialog is not marked modal: {states.strip()}")
    for where, (x, y) in (("a button", button), ("the title bar", TITLE_BAR)):
        desktop.click(game.board_id, x, y)
        # What is checked is that nothing the window manager does with the
        # click lasts: no event says it is done with it, so give it time.
        time.sleep(0.5)
        await_on_top(desktop, game, dialog, dialog_id, f"after a click on {where}")
    expect("the board's first line", game.line(0).startswith("Answer is "), True)
    expect("the entry boxes", game.boxes(), "7___")
    desktop.keys("Escape")
    wait_for("the dialog to close", lambda: not game.dialogs())
    game.quit()


# Tries of the clicks below: twm left the dialog under the board in about
# one in six without the game's watch for it.
BURST_TRIES = 12


def clicks_in_a_burst_leave_the_dialog_on_top(desktop, binary):
    """Clicks on the board's title bar and keypad a few milliseconds apart,
    under a dialog: a window manager may raise the board over it and give
    it the focus with no activation Qt sees anew (twm), after which clicks
    on the board change nothing. The dialog ends on top with the keyboard
    each time."""
    game = desktop.start_game(binary)
    game.await_keyboard()
    x, y = desktop.origin(game.board_id)
    title = [str(x + TITLE_BAR[0]), str(y + TITLE_BAR[1])]
    bx, by = game.centre(game.board, "7")
    button = [str(x + bx), str(y + by)]
    for tries in range(1, BURST_TRIES + 1):
        desktop.keys("alt+i")
        about = wait_for("the About box", lambda: game.window("About Tarvik"))
        dialog_id = desktop.dialog_window(game)
        wait_for("the About box active", lambda: game.is_active(about))
        desktop.run(["xdotool", "mousemove", *title, "click", "1", "sleep", "0.15",
                     "click", "1", "sleep", "0.01", "mousemove", *button, "click", "1",
                     "sleep", "0.01", "mousemove", *title, "click", "1"])
        await_on_top(desktop, game, about, dialog_id, f"try {tries}")
        desktop.keys("Escape")
        wait_for("the dialog to close", lambda: not game.dialogs())
    expect("the entry boxes", game.boxes(), "____")
    game.quit()


def keys_right_after_a_dialog_reach_the_board(desktop, binary):
    """Keys typed right after a dialog closed, which the window system may
    still send to it, reach the board."""
    game = desktop.start_game(binary)
    game.await_keyboard()
    desktop.keys("alt+g")
    wait_for("the give-up dialog", lambda: game.window(TITLES["tarvikgvup"]))
    desktop.keys("Escape", "alt+r", "5", "6")
    wait_for("the keys after Esc on the board", lambda: game.boxes() == "56__")
    game.quit()


def keys_sent_to_a_dialog_as_it_closed_reach_the_board(desktop, binary):
    """Keys the X server sent the dialog, typed after the key that closed it
    but before the board had the focus back, reach the board, however long
    the game took to read them: as here, where a 5 is sent to the dialog's
    window once it has left the screen. The game keeps that window until
    input has reached another since, which the Esc, held down until the 5
    is sent, does not."""
    game = desktop.start_game(binary)
    game.await_keyboard()
    desktop.keys("alt+i")
    about = wait_for("the About box", lambda: game.window("About Tarvik"))
    about_id = desktop.dialog_window(game)
    desktop.run(["xdotool", "keydown", "Escape"])
    try:
        game.await_off_screen(about)
        sent = desktop.run(["xdotool", "keydown", "--window", about_id, "5"], check=False)
    finally:
        desktop.run(["xdotool", "keyup", "Escape", "5"])
    if sent.returncode != 0:
        raise Failure(f"the About box's window went before input reached the board: "
                      f"xdotool keydown --window {about_id} 5: {sent.stderr.strip()}")
    wait_for("the 5 on the board", lambda: game.boxes() == "5___")
    game.quit()


def a_closed_dialog_gives_the_board_the_keyboard_itself(desktop, binary):
    """The board has the X focus the moment a dialog closes, not once the
    window manager has moved it there: until then the focus reverts from
    the closed dialog to the window manager's frame or the pointer's root,
    and keys typed meanwhile reach no window of the game (a fast player's
    next key, a few milliseconds). Here the window manager focuses the
    dialog as it does (xdotool for it, the focus to revert to the frame),
    a screen reader's press closes it, and the window manager is stalled
    meanwhile, which makes that moment last: the board must have the focus
    all the same, and the key typed next."""
    # The pointer over no window of the game, first: where the focus
    # follows the pointer (twm), moving it is a focus change of its own.
    desktop.run(["xdotool", "mousemove", "0", "0"])
    game = desktop.start_game(binary)
    game.await_keyboard()
    desktop.keys("alt+i")
    wait_for("the About box with the X focus", lambda: game.window("About Tarvik") and
             desktop.focused_window() not in ("", game.board_id))
    about = game.window("About Tarvik")
    desktop.run(["xdotool", "windowfocus", desktop.focused_window()])
    desktop.wm_process.send_signal(signal.SIGSTOP)
    try:
        game.press(about, "OK")
        wait_for("the About box to close", lambda: not game.dialogs())
        expect("the X focus", desktop.focused_window(), game.board_id)
        desktop.keys("7")
        wait_for("the 7 on the board", lambda: game.boxes() == "7___")
    finally:
        desktop.wm_process.send_signal(signal.SIGCONT)
    game.quit()


def main():
    run_checks((clicks_on_the_board_leave_the_dialog_on_top,
                clicks_in_a_burst_leave_the_dialog_on_top,
                keys_right_after_a_dialog_reach_the_board,
                keys_sent_to_a_dialog_as_it_closed_reach_the_board,
                a_closed_dialog_gives_the_board_the_keyboard_itself))


if __name__ == "__main__":
    main()
