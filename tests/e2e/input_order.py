"""Every input acts once, in the order it came, on the window that should
have it: keys at typing speed and in bursts, access keys among them, a screen
reader's presses while a dialog is open, and the keyboard back on the board
after every dialog, on the window manager given (or none).

Usage: input_order.py GAME [--wm NAME] (TARVIK_SEED=N replays the bursts of seed N)
"""

import os
import random
import re
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import ANSWER_LINE, TITLES, Failure, expect, run_checks, wait_for  # noqa: E402

GIVE_UP = TITLES["tarvikgvup"]


def access_keys_in_order(desktop, binary):
    game = desktop.start_game(binary)
    game.await_keyboard()
    # Alt+D deletes the third digit before the next two arrive.
    desktop.keys("1", "2", "3", "alt+d", "4", "5")
    line = wait_for("a judged guess", lambda: game.line(0))
    if not re.match(r"^1245 (\d hit \d pair|BINGO!!)$", line):
        raise Failure(f"the first history line: {line!r}, wanted 1245's")
    game.close_dialogs()  # one game in 5040 has the answer 1245
    game.quit()


def give_up_in_order(desktop, binary):
    game = desktop.start_game(binary)
    game.await_keyboard()
    desktop.keys("1", "2", "3", "alt+g", "4")
    wait_for("the give-up dialog", lambda: game.window(GIVE_UP))
    # Keys act in order: once the Esc after the 4 has closed the dialog,
    # the 4 has been handled too.
    desktop.keys("Escape")
    wait_for("the dialog to close", lambda: not game.dialogs())
    if not ANSWER_LINE.match(game.line(0)):
        raise Failure(f"the first history line: {game.line(0)!r}")
    # The digit came after the give-up: the dialog had it, not the board.
    expect("the entry boxes", game.boxes(), "123_")
    game.quit()


def enter_goes_to_the_dialog_just_opened(desktop, binary):
    game = desktop.start_game(binary)
    game.await_keyboard()
    # btn(0) has the focus; twelve Tabs reach Restart.
    desktop.keys(*["Tab"] * 12)
    desktop.keys("alt+g", "Return")
    wait_for("the give-up dialog to open and close", lambda: game.line(0) and not game.dialogs())
    # Had Enter gone to Restart on the board, the line would be blank again;
    # the About box, opened after it, shows that Enter's work is done.
    game.await_keyboard()
    desktop.keys("alt+i")
    wait_for("the About box after Enter", lambda: game.window("About Tarvik"))
    expect("the dialogs", [w.name for w in game.dialogs()], ["About Tarvik"])
    if not ANSWER_LINE.match(game.line(0)):
        raise Failure(f"the first history line: {game.line(0)!r}")
    desktop.keys("Escape")
    wait_for("the About box to close", lambda: not game.dialogs())
    game.quit()


def screen_reader_cannot_reach_the_board_under_a_dialog(desktop, binary):
    game = desktop.start_game(binary)
    game.await_keyboard()
    desktop.keys("alt+g")
    dialog = wait_for("the give-up dialog", lambda: game.window(GIVE_UP))
    answer_line = game.line(0)
    for name in ("Restart", "Info", "Give up", "7"):
        game.press(game.board, name)
    # The dialog's own buttons still answer; its OK, pressed last, acts
    # last: had a press on the board opened a dialog, this one would stay.
    game.press(dialog, "OK")
    try:
        wait_for("the dialog to close", lambda: not game.dialogs())
    except Failure:
        raise Failure(f"the dialogs after its OK: {[w.name for w in game.dialogs()]}")
    expect("the first history line", game.line(0), answer_line)
    expect("the entry boxes", game.boxes(), "____")
    game.await_keyboard()
    game.press(game.board, "Exit")
    expect("exit status", game.wait_exit(), 0)


def keyboard_comes_back_after_every_dialog(desktop, binary):
    game = desktop.start_game(binary)
    game.await_keyboard()
    previous = "the start"
    for opener, title in (("alt+i", ""), ("alt+g", GIVE_UP)):
        ways = ["Escape", "Return", "screen reader"]
        if desktop.closes_on_request():
            ways.append("close box")
        for way in ways:
            if opener == "alt+i":
                name = "About Tarvik"
            else:
                desktop.keys("alt+r")
                name = title
            desktop.keys(opener)
            try:
                dialog = wait_for(f"the dialog of {opener}", lambda: game.window(name))
            except Failure as e:
                raise Failure(f"after {previous}: {e}; the game's windows "
                              f"on the bus, and whether active: {game.listed()}; its boxes: "
                              f"{game.boxes()!r}")
            if way == "close box":
                desktop.close_window(desktop.dialog_window(game))
            elif way == "screen reader":
                game.press(dialog, "OK")
            else:
                desktop.keys(way)
            wait_for(f"{name!r} to close by {way}", lambda: not game.dialogs())
            game.await_off_screen(dialog)
            try:
                game.await_keyboard()
            except Failure as e:
                raise Failure(f"after {name!r} closed by {way}: {e}")
            previous = f"{name!r} closed by {way}"
    desktop.keys("alt+r", "5")
    wait_for("the typed digit on a new game", lambda: game.boxes() == "5___")
    game.quit()


def bursts_leave_the_board_with_the_keyboard(desktop, binary):
    seed = int(os.environ.get("TARVIK_SEED", random.randrange(2**32)))
    rng = random.Random(seed)
    print(f"bursts: seed {seed} (TARVIK_SEED={seed} replays them)", flush=True)
    game = desktop.start_game(binary)
    game.await_keyboard()
    keys = [*"0123456789", *"abxyz", "BackSpace", "Escape", "Return", "space",
            "alt+d", "alt+g", "alt+i", "alt+r"]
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
    run_checks((access_keys_in_order, give_up_in_order, enter_goes_to_the_dialog_just_opened,
                screen_reader_cannot_reach_the_board_under_a_dialog,
                keyboard_comes_back_after_every_dialog, bursts_leave_the_board_with_the_keyboard))


if __name__ == "__main__":
    main()
