"""sway, wlroots' compositor, on its headless backend."""

import os
import subprocess

from .checks import need, wait_for
from .wayland import WaylandDesktop


class SwayDesktop(WaylandDesktop):
    """Native Wayland: sway's headless backend, keys by a virtual keyboard,
    windows by swaymsg.

    sway refuses to run as root, so as root it runs as the unprivileged user
    nobody, with a runtime folder of its own; the game and the tools reach
    its socket by an absolute WAYLAND_DISPLAY.
    """

    window_list = True

    def __init__(self):
        super().__init__("sway")

    def _start_compositor(self):
        need("sway", "swaymsg")
        runtime = os.path.join(self.workdir, "sway-runtime")
        os.mkdir(runtime, 0o700)
        config = os.path.join(self.workdir, "sway.config")
        with open(config, "w") as f:
            f.write("output HEADLESS-1 resolution 1280x1024\n")
            # Its close, typed in the order of the keys, as mutter's and
            # KWin's Alt+F4 is (sway binds none of its own).
            f.write("bindsym Mod1+F4 kill\n")
        os.chmod(self.workdir, 0o755)
        os.chmod(config, 0o644)
        argv = ["sway", "-c", config]
        if os.geteuid() == 0:
            import pwd
            nobody = pwd.getpwnam("nobody")
            os.chown(runtime, nobody.pw_uid, nobody.pw_gid)
            argv = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                    "--clear-groups", *argv]
        env = {"PATH": os.environ["PATH"], "XDG_RUNTIME_DIR": runtime, "HOME": self.workdir,
               "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
               "WLR_RENDERER": "pixman"}
        self.compositor = self.spawn(argv, env=env, stdout=self._log(), stderr=subprocess.STDOUT)
        socket = wait_for("sway's socket", lambda: next(
            (os.path.join(runtime, n) for n in os.listdir(runtime) if n.startswith("wayland-")
             and not n.endswith(".lock")), None))
        self.ipc = wait_for("sway's IPC socket", lambda: next(
            (os.path.join(runtime, n) for n in os.listdir(runtime) if n.startswith("sway-ipc")),
            None))
        self.env["WAYLAND_DISPLAY"] = socket
        self._start_keyboard("virtual", socket, *([self.layout] if self.layout else []))

    def swaymsg(self, *args):
        return self.run(["swaymsg", "-s", self.ipc, *args])

    def tree_windows(self):
        import json
        out = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and node.get("app_id") is not None:
                out.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(json.loads(self.swaymsg("-t", "get_tree").stdout))
        return out

    def window_ids(self, title, pid):
        return [str(n["id"]) for n in self.tree_windows()
                if n.get("name") == title and n.get("pid") == pid]

    def window(self, id):
        return next((n for n in self.tree_windows() if str(n["id"]) == id), None)

    def size(self, window):
        rect = self.window(window)["window_rect"]
        return rect["width"], rect["height"]

    def focused_window(self):
        return next((str(n["id"]) for n in self.tree_windows() if n.get("focused")), "")

    def other_windows(self, game):
        return [str(n["id"]) for n in self.tree_windows()
                if str(n["id"]) != game.board_id and n.get("pid") == game.display_pid]

    def close_window(self, window):
        self.swaymsg(f"[con_id={window}]", "kill")

    def has_keyboard(self, game, window, id):
        """The compositor's focus, and Qt's active window."""
        return self.focused_window() == id and game.is_active(window)
