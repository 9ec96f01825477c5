"""The game on native Wayland (sway's headless backend): it starts on Qt's
Wayland platform without a word on stderr, under its application id and at
its size (exit_paths.py tries every way out there too).

Usage: wayland.py GAME APP_ID
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import FACTS, Checks, SwayDesktop, expect, wait_for  # noqa: E402


def starts_natively_and_quietly(desktop, binary, app_id):
    game = desktop.start_game(binary)
    window = desktop.window(game.board_id)
    expect("the app id", window.get("app_id"), app_id)
    expect("not through XWayland", window.get("shell"), "xdg_shell")
    # At its size, with no title bar of Qt's own inside: sway draws it.
    size = FACTS["board_size"]
    expect("the board's size", desktop.size(game.board_id), (size["width"], size["height"]))
    # The About box has no title (no more than a space), not the program's name.
    desktop.keys("alt+i")
    about = wait_for("the About box", lambda: desktop.other_windows(game))
    expect("the About box's title", desktop.window(about[0]).get("name").strip(), "")
    desktop.keys("Escape")
    wait_for("the About box to close", lambda: not game.dialogs())
    game.quit()
    expect("stderr", game.stderr(), "")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("app_id")
    args = parser.parse_args()
    with SwayDesktop() as desktop:
        checks = Checks(desktop)
        for check in (starts_natively_and_quietly,):
            checks(check.__name__.replace("_", " "), check, desktop, args.game, args.app_id)
    checks.finish()


if __name__ == "__main__":
    main()
