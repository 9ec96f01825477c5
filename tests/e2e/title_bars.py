"""Pictures of the title bars a player sees: under openbox (X11), which
draws them itself, and under weston (Wayland), which leaves them to Qt, as
GNOME does. The board, and the board with the give-up dialog over it.

Usage: title_bars.py GAME OUTDIR (run under a session bus, as the tests are)
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import TITLES, WestonDesktop, X11Desktop, wait_for  # noqa: E402


def pictures(desktop, game, take, out):
    if not desktop.keyboard:
        time.sleep(1)  # no keyboard there to wait for: the board drawn
    else:
        game.await_keyboard()
    take(os.path.join(out, f"{desktop.wm}-board.png"))
    game.press(game.board, "Give up")
    wait_for("the give-up dialog", lambda: game.window(TITLES["tarvikgvup"]))
    time.sleep(1)
    take(os.path.join(out, f"{desktop.wm}-give-up.png"))
    game.press(game.window(TITLES["tarvikgvup"]), "OK")
    wait_for("the dialog to close", lambda: not game.dialogs())


def main():
    binary, out = sys.argv[1:3]
    os.makedirs(out, exist_ok=True)
    if len(sys.argv) == 3:
        # Each desktop in a process and a session bus of its own: the
        # accessibility library keeps its first bus for good.
        for wm in ("openbox", "weston"):
            subprocess.run(["dbus-run-session", "--", sys.executable, __file__, binary, out, wm],
                           check=True)
        return
    if sys.argv[3] == "openbox":
        with X11Desktop("openbox") as desktop:
            game = desktop.start_game(binary)

            def take(path):
                subprocess.run(["import", "-window", "root", "-crop", "560x360+140+95", path],
                               env=desktop.env, check=True)
            pictures(desktop, game, take, out)
            game.quit()
    else:
        with WestonDesktop() as desktop:
            game = desktop.start_game(binary)
            pictures(desktop, game, desktop.screenshot, out)
            game.press(game.board, "Exit")
            game.expect_exit()


if __name__ == "__main__":
    main()
