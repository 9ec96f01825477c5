"""When the window system cannot start, the game says why in one line on
stderr and exits 1: no abort, no page of toolkit output. Each cause has a
line of its own.

Usage: no_display.py GAME
"""

import argparse
import os
import secrets
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import Checks, X11Desktop, Failure, expect, need, wait_for  # noqa: E402


def says_why(desktop, binary, cause, **env):
    r = subprocess.run([binary], env=dict(desktop.env, **env), stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True, timeout=30)
    expect("exit status", r.returncode, 1)
    lines = r.stderr.splitlines()
    if len(lines) != 1 or not lines[0].startswith("tarvik:") or cause not in lines[0]:
        raise Failure(f"stderr: {r.stderr!r}, wanted one line saying {cause!r}")
    print(f"  {lines[0]}", flush=True)


def every_cause_in_one_line(desktop, binary):
    says_why(desktop, binary, "DISPLAY is not set")
    says_why(desktop, binary, "cannot reach the X display :987", DISPLAY=":987")
    says_why(desktop, binary, "DISPLAY is not set", QT_QPA_PLATFORM="xcb",
             WAYLAND_DISPLAY="wayland-0")
    says_why(desktop, binary, "cannot reach the Wayland display",
             WAYLAND_DISPLAY=os.path.join(desktop.workdir, "wayland-9"), QT_QPA_PLATFORM="wayland")


def a_refusing_server_in_one_line(desktop, binary):
    # A live X server that wants a cookie this user does not have.
    need("xauth")
    auth = os.path.join(desktop.workdir, "auth")
    desktop.run(["xauth", "-f", auth, "add", ":0", ".", secrets.token_hex(16)])
    display = desktop.start_xvfb("-auth", auth)
    says_why(desktop, binary, "refused this user", DISPLAY=display,
             XAUTHORITY=os.path.join(desktop.workdir, "none"))
    says_why(desktop, binary, 'no platform plugin "bogus"', DISPLAY=display, XAUTHORITY=auth,
             QT_QPA_PLATFORM="bogus")


def a_dead_wayland_display_gives_way_to_x11(desktop, binary):
    # As Qt does: a Wayland session whose compositor is gone, with an X
    # server still there (XWayland, say), starts on X11 without a word.
    need("xwininfo")
    display = desktop.start_xvfb()
    game = subprocess.Popen([binary], env=dict(
        desktop.env, DISPLAY=display, WAYLAND_DISPLAY=os.path.join(desktop.workdir, "wayland-9")),
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

    def board_shown():
        if game.poll() is not None:
            raise Failure(f"exit status {game.returncode}; stderr: {game.stderr.read()!r}")
        tree = subprocess.run(["xwininfo", "-display", display, "-root", "-tree"],
                              capture_output=True, text=True).stdout
        return '"Tarvik ' in tree
    try:
        wait_for("the board on the X server", board_shown, timeout=30)
    finally:
        game.terminate()
        try:
            _, err = game.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            game.kill()
            raise Failure("the game did not end when asked to (SIGTERM)")
    if err.strip():
        raise Failure(f"stderr: {err!r}, wanted nothing")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    args = parser.parse_args()
    need("Xvfb")
    # The desktop is not started: the game is to find none, only the X
    # server this test starts for it.
    desktop = X11Desktop("none", accessibility=False)
    try:
        checks = Checks(desktop)
        for check in (every_cause_in_one_line, a_refusing_server_in_one_line,
                      a_dead_wayland_display_gives_way_to_x11):
            checks(check.__name__.replace("_", " "), check, desktop, args.game)
    finally:
        desktop.close()
    checks.finish()


if __name__ == "__main__":
    main()
