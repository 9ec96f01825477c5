"""The board on a real X server, seen as a player sees it: its title and
size, and guesses played by typing and by clicking the keypad, compared in
the window's pixels.

Usage: board.py GAME
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import FACTS, Checks, X11Desktop, Failure, expect, wait_for  # noqa: E402

# The entry boxes (inside waku1) and the first history line, in pixels at
# 96 DPI.
BOXES = (8, 16, 192, 65)
LINE0 = (232, 32, 113, 25)


def steady(desktop, window, rect):
    """The pixels once two looks in a row agree: the game may lag behind
    the input on a busy machine."""
    def look():
        first = desktop.pixels(window, *rect)
        time.sleep(0.2)
        return first if desktop.pixels(window, *rect) == first else None
    return wait_for("the window to hold still", look, timeout=10, interval=0)


def becomes(desktop, window, rect, wanted):
    wait_for("the pixels wanted", lambda: desktop.pixels(window, *rect) == wanted,
             timeout=10, interval=0.2)


def changes(desktop, window, rect, before):
    return wait_for("the pixels to change", lambda: (
        (now := steady(desktop, window, rect)) != before and now), timeout=10, interval=0.2)


def played_by_keys_and_mouse(desktop, binary):
    game = desktop.start_game(binary)
    board = game.board_id
    size = FACTS["board_size"]
    expect("the board's size", desktop.size(board), (size["width"], size["height"]))
    game.await_keyboard()
    blank_boxes = steady(desktop, board, BOXES)
    blank_line = steady(desktop, board, LINE0)
    desktop.type("12", delay_ms=40)
    typed = changes(desktop, board, BOXES, blank_boxes)
    expect("the digits typed", game.boxes(), "12__")
    desktop.keys("alt+r")
    becomes(desktop, board, BOXES, blank_boxes)
    for digit in "12":
        desktop.click(board, *game.centre(game.board, digit))
    try:
        becomes(desktop, board, BOXES, typed)
    except Failure:
        raise Failure("clicking 1 and 2 does not show what typing 1 and 2 does")
    desktop.type("34", delay_ms=40)
    changes(desktop, board, LINE0, blank_line)
    desktop.keys("alt+r")
    becomes(desktop, board, LINE0, blank_line)
    game.quit()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    args = parser.parse_args()
    with X11Desktop("openbox") as desktop:
        checks = Checks(desktop)
        checks("played by keys and mouse", played_by_keys_and_mouse, desktop, args.game)
    checks.finish()


if __name__ == "__main__":
    main()
