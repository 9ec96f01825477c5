"""Every input acts once, in the order it came, on the window that should
have it: keys at typing speed and in bursts, access keys among them, a screen
reader's presses while a dialog is open, and the keyboard back on the board
after every dialog, on the window manager given (or none).

Usage: input_order.py GAME [--wm NAME] [--seed N]
"""

import argparse
import os
import random
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import Checks, Failure, expect, make, wait_for  # noqa: E402

GIVE_UP = "Give Up ( ＾＾ ; )"


def others(answer):
    """The six digits not in the answer, so no guess of them can win."""
    return [d for d in "0123456789" if d not in answer]


def settle(game):
    time.sleep(0.3)


def access_keys_in_order(desktop, binary):
    game = desktop.start_game(binary)
    a, b, c, d, e, _ = others(game.answer())
    game.await_keyboard()
    # Alt+D deletes the third digit before the next two arrive.
    desktop.keys(a, b, c, "alt+d", d, e)
    wait_for("a judged guess", lambda: game.line(0))
    expect("the first history line", game.line(0), f"{a}{b}{d}{e} 0 hit 0 pair")
    expect("the debug field", game.debug(), str(ord(e)))
    game.quit()


def give_up_in_order(desktop, binary):
    game = desktop.start_game(binary)
    answer = game.answer()
    a, b, c, d, _, _ = others(answer)
    game.await_keyboard()
    desktop.keys(a, b, c, "alt+g", d)
    wait_for("the give-up dialog", lambda: game.window(GIVE_UP))
    settle(game)
    expect("the first history line", game.line(0), "Answer is " + answer)
    # The digit came after the give-up: the dialog had it, not the board.
    expect("the entry boxes", game.boxes(), a + b + c + "_")
    expect("the debug field", game.debug(), str(ord(c)))
    desktop.keys("Escape")
    wait_for("the dialog to close", lambda: not game.dialogs())
    game.quit()


def enter_goes_to_the_dialog_just_opened(desktop, binary):
    game = desktop.start_game(binary)
    answer = game.answer()
    game.await_keyboard()
    # btn(0) has the focus; twelve Tabs reach Restart.
    desktop.keys(*["Tab"] * 12)
    desktop.keys("alt+g", "Return")
    wait_for("the give-up dialog to open and close", lambda: game.line(0) and not game.dialogs())
    settle(game)
    expect("the dialogs", [w.name for w in game.dialogs()], [])
    expect("the first history line", game.line(0), "Answer is " + answer)
    expect("the debug field (no Restart)", game.debug(), "0123 " + answer)
    game.quit()


def screen_reader_cannot_reach_the_board_under_a_dialog(desktop, binary):
    game = desktop.start_game(binary)
    answer = game.answer()
    game.await_keyboard()
    desktop.keys("alt+g")
    dialog = wait_for("the give-up dialog", lambda: game.window(GIVE_UP))
    for name in ("Restart", "Info", "Give up", "7"):
        game.press(game.board, name)
    settle(game)
    expect("the dialogs", [w.name for w in game.dialogs()], [GIVE_UP])
    expect("the first history line", game.line(0), "Answer is " + answer)
    expect("the entry boxes", game.boxes(), "____")
    expect("the debug field", game.debug(), "0123 " + answer)
    # The dialog's own buttons still answer.
    game.press(dialog, "OK")
    wait_for("the dialog to close", lambda: not game.dialogs())
    game.await_keyboard()
    game.press(game.board, "Exit")
    expect("exit status", game.wait_exit(), 0)


def keyboard_comes_back_after_every_dialog(desktop, binary):
    game = desktop.start_game(binary)
    game.await_keyboard()
    for opener, title in (("alt+i", ""), ("alt+g", GIVE_UP)):
        ways = ["Escape", "Return", "screen reader"]
        if desktop.ewmh() or desktop.wm == "sway":  # window managers that close on request
            ways.append("close box")
        for way in ways:
            if opener == "alt+i":
                name = "About Tarvik"
            else:
                desktop.keys("alt+r")
                name = title
            desktop.keys(opener)
            dialog = wait_for(f"the dialog of {opener}", lambda: game.window(name))
            if way == "close box":
                ids = wait_for("its window", lambda: desktop.other_windows(game))
                desktop.close_window(ids[0])
            elif way == "screen reader":
                game.press(dialog, "OK")
            else:
                desktop.keys(way)
            wait_for(f"{name!r} to close by {way}", lambda: not game.dialogs())
            try:
                game.await_keyboard()
            except Failure as e:
                raise Failure(f"after {name!r} closed by {way}: {e}")
    before = game.debug()
    desktop.type("a")
    wait_for("the typed character", lambda: game.debug() == "97" or None)
    assert before != "97"
    game.quit()


def bursts_leave_the_board_with_the_keyboard(desktop, binary, seed):
    rng = random.Random(seed)
    print(f"bursts: seed {seed} (--seed {seed} replays them)", flush=True)
    game = desktop.start_game(binary)
    game.await_keyboard()
    keys = [*"0123456789", *"abxyz", "BackSpace", "Escape", "Return", "space",
            "alt+d", "alt+g", "alt+r"]
    for burst in range(15):
        desktop.keys(*[rng.choice(keys) for _ in range(20)], delay_ms=2)
        if desktop.wm == "openbox" and burst % 5 == 4:
            # A character the keymap lacks: xdotool maps a spare key code for it.
            desktop.type("５")
    time.sleep(0.5)
    # Whatever the bursts left open, two Esc close it and Alt+E quits.
    desktop.keys("Escape", "Escape", delay_ms=100)
    wait_for("the dialogs to close", lambda: not game.dialogs())
    game.quit()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--wm", default="openbox")
    parser.add_argument("--seed", type=int, default=int(os.environ.get("TARVIK_SEED",
                                                                       random.randrange(2**32))))
    args = parser.parse_args()
    with make(args.wm) as desktop:
        checks = Checks(desktop)
        print(f"window manager: {args.wm}", flush=True)
        for check in (access_keys_in_order, give_up_in_order,
                      enter_goes_to_the_dialog_just_opened,
                      screen_reader_cannot_reach_the_board_under_a_dialog,
                      keyboard_comes_back_after_every_dialog):
            checks(check.__name__.replace("_", " "), check, desktop, args.game)
        checks("bursts leave the board with the keyboard", bursts_leave_the_board_with_the_keyboard,
               desktop, args.game, args.seed)
    checks.finish()


if __name__ == "__main__":
    main()
