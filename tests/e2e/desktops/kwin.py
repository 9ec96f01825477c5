"""KDE's KWin on Wayland, on its virtual backend: started alone
(kwin_wayland), or by its wrapper as Plasma 6 starts it (kwin_wrapper).
KWin on X11 is one of x11.py's window managers.
"""

import json
import os
import shutil
import signal
import subprocess

from .checks import CommandFailed, Failure, need, skip, wait_for
from .wayland import WaylandDesktop


class KwinDesktop(WaylandDesktop):
    """KDE's compositor, kwin_wayland, on its virtual backend: keys through
    its fake-input protocol."""

    def __init__(self):
        super().__init__("kwin_wayland")

    def _start_compositor(self):
        need("kwin_wayland")
        # The installed binary carries a file capability, which a sandbox
        # may refuse to start; a plain copy has none.
        kwin = os.path.join(self.workdir, "kwin_wayland")
        shutil.copyfile(shutil.which("kwin_wayland"), kwin)
        os.chmod(kwin, 0o755)
        # KWin offers fake input only to a program whose desktop entry asks
        # for it, each KWin finding that entry its own way (5 by the
        # program's path, 6 otherwise); this one is the test's own, so it
        # lets any of its clients have it. The game binds none of the
        # interfaces this opens.
        if self.layout:  # as Plasma's keyboard settings write it
            os.makedirs(os.path.join(self.workdir, "config"), exist_ok=True)
            with open(os.path.join(self.workdir, "config", "kxkbrc"), "w") as f:
                f.write(f"[Layout]\nLayoutList={self.layout}\nUse=true\n")
        socket = self._spawn_compositor([kwin, *self.KWIN_OPTIONS, "--socket", "wayland-tarvik"],
                                        KWIN_WAYLAND_NO_PERMISSION_CHECKS="1")
        self._start_keyboard("kwin", socket)

    KWIN_OPTIONS = ("--virtual", "--width", "1280", "--height", "1024")

    def stacking(self):
        """KWin's own account of its windows, bottom first: each one's
        caption, whether it is active, and the caption of the window it is
        transient for (None). A script of KWin's prints it to KWin's log."""
        self._scripts = getattr(self, "_scripts", 0) + 1
        mark = f"tarvik-stacking-{self._scripts}"
        script = os.path.join(self.workdir, f"{mark}.js")
        with open(script, "w") as f:
            f.write(f'print("{mark} " + JSON.stringify(workspace.stackingOrder.map(w => '
                    '[w.caption, w.active, w.transientFor ? w.transientFor.caption : null])));\n')
        loaded = self.run(["dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin",
                           "/Scripting", "org.kde.kwin.Scripting.loadScript",
                           f"string:{script}", f"string:{mark}"]).stdout.split()[-1]
        self.run(["dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin",
                  f"/Scripting/Script{loaded}", "org.kde.kwin.Script.run"])

        def printed():
            for line in self._log_tail_lines():
                if mark + " " in line:
                    return json.loads(line.split(mark + " ", 1)[1])
            return None
        # A KWin just started may take the script before its scripting runs
        # any: a wait asks again.
        try:
            return [tuple(w) for w in wait_for("KWin's script to print", printed, timeout=2)]
        except Failure as e:
            raise CommandFailed(f"KWin's stacking: {e}")

    def _log_tail_lines(self):
        with open(os.path.join(self.workdir, f"{self.wm}.log"), errors="replace") as f:
            return f.read().splitlines()[-200:]


class KwinWrapperDesktop(KwinDesktop):
    """KWin as Plasma 6 runs it: kwin_wayland_wrapper holds the socket and
    starts kwin_wayland on it, and again each time it crashes, so its
    clients find the same socket there while it comes back."""

    def __init__(self):
        WaylandDesktop.__init__(self, "kwin_wrapper")

    def _start_compositor(self):
        need("kwin_wayland", "kwin_wayland_wrapper")
        if self.layout:
            skip("no keyboard layouts on the wrapped KWin here")
        # The wrapper finds kwin_wayland on the PATH: a plain copy, as above.
        folder = os.path.join(self.workdir, "bin")
        os.mkdir(folder)
        shutil.copyfile(shutil.which("kwin_wayland"), os.path.join(folder, "kwin_wayland"))
        os.chmod(os.path.join(folder, "kwin_wayland"), 0o755)
        runtime = self.env["XDG_RUNTIME_DIR"]
        self.wrapper = self.spawn(
            ["kwin_wayland_wrapper", *self.KWIN_OPTIONS],
            env=dict(self.env, PATH=folder + os.pathsep + self.env["PATH"], HOME=self.workdir,
                     XDG_CONFIG_HOME=os.path.join(self.workdir, "config"),
                     XDG_CACHE_HOME=os.path.join(self.workdir, "cache"),
                     KWIN_WAYLAND_NO_PERMISSION_CHECKS="1"),
            stdout=self._log(), stderr=subprocess.STDOUT)
        # The wrapper names its socket itself, the first free "wayland-N".
        socket = wait_for("the wrapper's socket", lambda: next(
            (os.path.join(runtime, n) for n in sorted(os.listdir(runtime))
             if n.startswith("wayland-") and not n.endswith(".lock")), None), timeout=30)
        self.env["WAYLAND_DISPLAY"] = socket
        self.kwin = wait_for("kwin_wayland under its wrapper", self._kwin, timeout=30)
        self._start_keyboard("kwin", socket)

    def _kwin(self):
        """The process id of the kwin_wayland the wrapper runs now."""
        try:
            with open(f"/proc/{self.wrapper.pid}/task/{self.wrapper.pid}/children") as f:
                children = f.read().split()
        except FileNotFoundError:
            return None
        for pid in map(int, children):
            try:
                with open(f"/proc/{pid}/comm") as f:
                    if f.read().strip() == "kwin_wayland":
                        return pid
            except FileNotFoundError:
                pass
        return None

    def kill_compositor(self):
        """KWin crashes and its wrapper starts it again, on the same socket;
        returns once the new one takes keys."""
        os.kill(self.kwin, signal.SIGKILL)
        old = self.kwin
        self.kwin = wait_for("KWin started again by its wrapper",
                             lambda: (pid := self._kwin()) != old and pid, timeout=30)
        self.keyboard_helper.kill()
        self.keyboard_helper.wait()
        self._start_keyboard("kwin", self.env["WAYLAND_DISPLAY"])
        # Its first key is lost, as at the start.
        self._key("shift", True)
        self._key("shift", False)
