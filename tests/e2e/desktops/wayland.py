"""What the Wayland desktops share (WaylandDesktop): the compositor on a
socket of the desktop's own, the game's windows as AT-SPI shows them, and
the keyboard of ../wayland_keys.py. Each compositor is a module of its own
beside this one: sway.py, mutter.py, kwin.py, weston.py.
"""

import os
import signal
import subprocess
import sys
import time

from .base import HERE, Desktop, pyatspi
from .checks import Failure, wait_for
from .keys import keycode


class WaylandDesktop(Desktop):
    wayland = True
    """Native Wayland on a compositor's headless backend: no X server for the
    game, and no pointer the tests can move (a check that would click
    presses through AT-SPI instead).

    The base knows the game's windows as AT-SPI shows them, by their names,
    and closes the focused one by the compositor's own binding (Alt+F4);
    a compositor with a window list of its own (sway) answers from that.
    Keys go through `_key(name, down)`, each compositor's own way.
    """

    # One keyboard for the desktop's life, whose first key is lost.
    lasting_keyboard = True

    def closes_on_request(self):
        return True

    def _start(self):
        self.need_accessibility()
        self._start_compositor()
        self._start_accessibility()
        if self.lasting_keyboard:  # a Shift goes first
            self._key("shift", True)
            self._key("shift", False)

    def _spawn_compositor(self, argv, **env):
        """Starts the compositor on the socket "wayland-tarvik" of the
        desktop's runtime folder, with its settings and caches in the
        desktop's folder, not the player's home; the game and the tools get
        the socket's full path, which is returned."""
        self.compositor = self.spawn(
            argv, env=dict(self.env, HOME=self.workdir,
                           XDG_CONFIG_HOME=os.path.join(self.workdir, "config"),
                           XDG_CACHE_HOME=os.path.join(self.workdir, "cache"), **env),
            stdout=self._log(), stderr=subprocess.STDOUT)
        path = os.path.join(self.env["XDG_RUNTIME_DIR"], "wayland-tarvik")
        wait_for(f"{self.wm}'s socket {path}", lambda: os.path.exists(path), timeout=30)
        self.env["WAYLAND_DISPLAY"] = path
        return path

    def kill_compositor(self):
        """The compositor crashes (SIGKILL, which it cannot handle), and
        nothing starts it again."""
        self.compositor.send_signal(signal.SIGKILL)
        self.compositor.wait()

    def _log(self):
        return open(os.path.join(self.workdir, f"{self.wm}.log"), "w")

    def _log_tail(self):
        with open(os.path.join(self.workdir, f"{self.wm}.log"), errors="replace") as f:
            return f.read()[-1500:]

    def _game_windows(self):
        """The game's showing windows, from every game on the bus."""
        out = []
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "tarvik":
                app.clear_cache()
                out += [w for w in app if w is not None
                        and w.getState().contains(pyatspi.STATE_SHOWING)]
        return out

    def window_ids(self, title, pid):
        return [w.name for w in self._game_windows() if w.name == title]

    def other_windows(self, game):
        return [w.name for w in game.windows() if w.name != game.board_id]

    def focused_window(self):
        return next((w.name for w in self._game_windows()
                     if w.getState().contains(pyatspi.STATE_ACTIVE)), "")

    def has_keyboard(self, game, window, id):
        return game.is_active(window)

    def size(self, window):
        w = next(w for w in self._game_windows() if w.name == window)
        extents = w.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        return extents.width, extents.height

    def close_window(self, window):
        wait_for(f"{window!r} to have the keyboard", lambda: self.focused_window() == window)
        self.keys("alt+F4")

    def keys(self, *keys, delay_ms=30):
        for key in keys:
            *mods, name = key.split("+")
            for m in mods:
                self._key(m, True)
            self._key(name, True)
            self._key(name, False)
            for m in reversed(mods):
                self._key(m, False)
            time.sleep(delay_ms / 1000)

    def type(self, text, delay_ms=30):
        self.keys(*("space" if c == " " else c for c in text), delay_ms=delay_ms)

    def _start_keyboard(self, protocol, socket, *layout):
        """The keyboard of wayland_keys.py, on the compositor's socket."""
        self.keyboard_helper = self.spawn(
            [sys.executable, os.path.join(HERE, "wayland_keys.py"), protocol, socket, *layout],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        ready = self.keyboard_helper.stdout.readline().strip()
        if ready != "ready":
            raise Failure(f"no keyboard on {self.wm}: "
                          f"{ready or self.keyboard_helper.stdout.read()!r}")

    def _key(self, name, down):
        code = keycode(name)
        self.keyboard_helper.stdin.write(f"{code} {int(down)}\n")
        self.keyboard_helper.stdin.flush()
        answer = self.keyboard_helper.stdout.readline().strip()
        if answer != "done":
            raise Failure(f"{self.wm}'s keyboard: {answer!r}")
