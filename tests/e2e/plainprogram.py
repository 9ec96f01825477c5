"""Following the plain Qt program the reproducers run
(tests/tools/plainboard.cpp --echo), by what it writes on stdout."""

import contextlib
import os
import selectors
import subprocess
import time

from desktop import FACTS, Failure, pyatspi
from desktops.wayland import WaylandDesktop
from wayland_hold import WaylandHold


class Echo:
    """What the plain program writes on stdout, line by line."""

    def __init__(self, process):
        self.process = process
        self.fd = process.stdout.fileno()
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.fd, selectors.EVENT_READ)
        self.pending = b""
        self.seen = []

    def wait(self, wanted, timeout):
        """True once a line `wanted` comes, false if none in `timeout` s;
        the lines read on the way are kept in `seen`."""
        end = time.monotonic() + timeout
        while True:
            # Lines already read come first: the descriptor says nothing of
            # them. Read raw, not through a buffered reader, whose buffer
            # would hold lines a wait on the descriptor never sees.
            while b"\n" in self.pending:
                line, self.pending = self.pending.split(b"\n", 1)
                self.seen.append(line.decode(errors="replace").strip())
                if self.seen[-1] == wanted:
                    return True
            left = end - time.monotonic()
            if left <= 0 or not self.selector.select(left):
                return False
            chunk = os.read(self.fd, 65536)
            if not chunk:
                raise Failure(f"the plain Qt program ended (status {self.process.wait()})")
            self.pending += chunk


@contextlib.contextmanager
def running(desktop, plain, *options, **spawn):
    """The plain program started with `options` on the desktop's own
    platform (native Wayland, or X11), its window active; its process and
    what it writes. The program ends as the block does."""
    process = desktop.spawn([plain, "--silent", "--echo", *options], stdout=subprocess.PIPE,
                            text=True, **spawn)
    try:
        echo = Echo(process)
        platform = "wayland" if isinstance(desktop, WaylandDesktop) else "xcb"
        if not echo.wait(f"platform {platform}", 30):
            raise Failure(f"the plain Qt program is not on {platform}: {echo.seen}")
        if not echo.wait("active Plain board", 30):
            raise Failure("the plain Qt program's window was never made active")
        yield process, echo
    finally:
        process.kill()
        process.wait()


def open_dialog(desktop, echo, when=""):
    """Alt+I, and the plain program's dialog active; what the program
    writes is followed from then on. `when` names the try in a failure."""
    desktop.keys("alt+i")
    if not echo.wait("active About", 10):
        raise Failure(f"{when}the plain Qt program's dialog was never made active")
    echo.seen = []


@contextlib.contextmanager
def dialog_behind_a_hold(desktop, plain, tries, *options):
    """The plain program started with `options` through a socket that can
    hold what passes between it and the compositor, its dialog opened by
    Alt+I and active; the hold and what the program writes from then on.
    The program ends as the block does."""
    hold = WaylandHold(desktop.env["WAYLAND_DISPLAY"], os.path.join(desktop.workdir, "held"))
    try:
        with running(desktop, plain, *options,
                     env=dict(desktop.env, WAYLAND_DISPLAY=hold.path)) as (_, echo):
            open_dialog(desktop, echo, f"try {tries}: ")
            yield hold, echo
    finally:
        hold.close()


def against_gate(desktop, gated, seen, fault, gate, workaround):
    """A reproducer's verdict: what it saw of `fault` (`seen`, or None where
    it did not show) must agree with `gated`, whether the `workaround` is
    built or set on this Qt (`gate` says where it is)."""
    where = f"Qt {FACTS['qt']}, {desktop.wm}"
    if gated and seen:
        print(f"reproduced: {seen} ({where})")
    elif gated:
        raise Failure(f"{fault} did not show ({where}): Qt has mended it, and the "
                      f"{workaround}'s gate may be narrowed")
    elif seen:
        raise Failure(f"{seen} ({where}): the {workaround}, {gate} only, is needed here too")
    else:
        print(f"not shown, as the gate says: {fault} did not show ({where})")


def on_the_bus(pid):
    """The plain program's application object on the accessibility bus,
    once it has its window."""
    desktop = pyatspi.Registry.getDesktop(0)
    desktop.clear_cache()
    for app in desktop:
        if app is not None and app.get_process_id() == pid and app.childCount:
            return app
    return None


def windows(app):
    """The windows `app` lists now."""
    app.clear_cache()
    return [w for w in app if w is not None]
