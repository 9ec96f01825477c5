"""The Wayland compositor goes in the middle of a game.

Under KWin as Plasma 6 runs it, its wrapper starts it again on the same
socket: where Qt can reconnect (6.8) the game goes on with its history, its
keys and its dialog as they were, the dialog active and on top of the board
it belongs to (KWin's own stacking, read by a script of KWin's); where it
cannot (6.4), and wherever no compositor comes back (sway, mutter, KWin on
its own), the game ends with one line of its own on stderr and status 1.

Usage: compositor_restart.py GAME [--wm NAME]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import (BOARD_TITLE, TITLES, Failure, expect, qt_before, run_checks,  # noqa: E402
                     wait_for)

GONE = ("tarvik: the Wayland compositor has gone (the connection to it broke), "
        "and the game cannot go on without it\n")

# The dialog open as the compositor goes: its opener, its caption as KWin
# gives it (the About box has a title of one space), the key that closes
# it, and the history's line of the next guess (a new game's after giving up).
DIALOGS = ((None, None, None, 1), ("alt+i", "", "Escape", 1),
           ("alt+g", TITLES["tarvikgvup"], "Return", 0))


def ends_in_one_line(game):
    status = game.wait_exit(timeout=40)
    if status is None:
        raise Failure(f"the game still runs after its compositor went; its windows: "
                      f"{game.listed()}")
    expect("exit status", status, 1)
    expect("stderr", game.own_stderr(), GONE)


def a_guess(desktop, game, digits, k):
    desktop.type(digits)
    line = wait_for(f"history line {k}", lambda: game.line(k))
    if not line.startswith(digits):
        raise Failure(f"history line {k}: {line!r}, wanted {digits}'s")
    return line


def open_dialog(desktop, game, opener):
    desktop.keys(opener)
    dialog = wait_for(f"the dialog of {opener}", game.dialogs)[0]
    wait_for("the dialog to have the keyboard", lambda: game.is_active(dialog))
    return dialog


def modal_whole(desktop, game, dialog, caption):
    """The dialog active and on top of the board, transient for it, in
    KWin's stacking; the board not active, to Qt (the screen reader)."""
    top = desktop.stacking()
    ours = [w for w in top if w[0] in (caption, BOARD_TITLE)]
    wanted = [(BOARD_TITLE, False, None), (caption, True, BOARD_TITLE)]
    return (ours == wanted and game.is_active(dialog) and not game.is_active(game.board),
            ours, game.listed())


def restarted(desktop, binary):
    for opener, caption, closer, k in DIALOGS:
        game = desktop.start_game(binary)
        game.await_keyboard()
        first = a_guess(desktop, game, "1243", 0)
        game.close_dialogs()  # a guess that won by chance
        dialog = open_dialog(desktop, game, opener) if opener else None
        desktop.kill_compositor()
        if qt_before(6, 8):  # Qt 6.4 cannot reconnect
            ends_in_one_line(game)
            continue
        if dialog:
            try:
                wait_for("the dialog whole again", lambda: modal_whole(
                    desktop, game, dialog, caption)[0], timeout=15)
            except Failure as e:
                _, ours, listed = modal_whole(desktop, game, dialog, caption)
                raise Failure(f"{e} after {opener}: KWin stacks {ours} (bottom first), the "
                              f"game's windows {listed}; stderr {game.stderr()[-1500:]!r}")
            # The keys reach the dialog, and the board once it closes.
            desktop.keys(closer)
            wait_for("the dialog to close", lambda: not game.dialogs())
        game.await_keyboard()
        expect("the history's first line after the restart", game.line(0), first)
        if k == 0:
            desktop.keys("alt+r")
            wait_for("a new game", lambda: not game.line(0))
        a_guess(desktop, game, "5678", k)
        game.close_dialogs()
        game.quit()
        expect("stderr", game.own_stderr(), "")


def gone(desktop, binary):
    game = desktop.start_game(binary)
    game.await_keyboard()
    open_dialog(desktop, game, "alt+i")
    desktop.kill_compositor()
    ends_in_one_line(game)


if __name__ == "__main__":
    run_checks(lambda desktop: [restarted] if desktop.wm == "kwin_wrapper" else [gone],
               wm="kwin_wrapper")
