"""X11: Xvfb under the window manager of the test's choosing (openbox,
mutter, kwin_x11, xfwm4, IceWM, twm) or none, and the X libraries the
harness calls itself where no X tool answers.
"""

import ctypes
import functools
import os
import re
import subprocess
import time

from .base import Desktop
from .checks import Failure, need, skip, wait_for
from .keys import keycode


# How to start each window manager, whether it answers wmctrl once it has
# taken over the screen (twm speaks no EWMH), and what else to wait for
# after it answers: its compositor, or (kwin, which manages new windows a
# moment after it answers and says nothing when) some seconds.
WINDOW_MANAGERS = {
    "openbox": (["openbox", "--sm-disable"], True, None),
    "xfwm4": (["xfwm4", "--compositor=off", "--sm-client-disable"], True, None),
    "kwin_x11": (["kwin_x11", "--replace"], True, 0.5),
    "mutter": (["mutter", "--x11", "--replace", "--sm-disable"], True, "compositor"),
    "twm": (["twm", "-f", "{workdir}/twmrc"], False, None),
    "icewm": (["icewm", "--replace"], True, None),
    "none": (None, False, None),
}


def x11_mutter():
    """Whether this mutter can run as an X11 window manager: from mutter
    50 on it cannot ("Unknown option --x11")."""
    help_text = subprocess.run(["mutter", "--help"], capture_output=True, text=True).stdout
    return "--x11" in help_text


@functools.cache
def _xlib():
    """libX11, for what no X tool here asks (who owns a selection)."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XGetSelectionOwner.restype = ctypes.c_ulong
    x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                   ctypes.POINTER(ctypes.c_int)]
    return x


@functools.cache
def _xtest():
    """libXtst, for keys pressed by key code (xdotool's come by key name)."""
    t = ctypes.CDLL("libXtst.so.6")
    t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    return t


class X11Desktop(Desktop):
    """Xvfb under a window manager of the test's choosing, or none; keys
    through XTEST, the pointer and the windows through xdotool."""

    pointer = True

    def __init__(self, wm="openbox", accessibility=True):
        super().__init__(wm, accessibility)
        # The windows seen on the screen as they draw themselves.
        self.shown = set()
        # The harness's own connection to the X server, once it needs one.
        self.display = None

    def close(self):
        # Closed while the server is still there: Xlib ends the process
        # over a connection whose server has gone.
        if self.display:
            _xlib().XCloseDisplay(self.display)
            self.display = None
        super().close()

    def _connection(self):
        if not self.display:
            self.display = _xlib().XOpenDisplay(self.env["DISPLAY"].encode())
            if not self.display:
                raise Failure(f"the X server {self.env['DISPLAY']} takes no connection")
        return self.display

    def set_layout(self, layout, timeout=10):
        """The keyboard layout a player has set, as setxkbmap's -layout names
        it: "ru,us" a Russian first group, the one in use, and a Latin
        second; "gr,us" Greek and Latin; "ru" Russian alone. Waits until the
        server's keymap has it.

        Xvfb, like any X server started without -noreset, resets when its
        last client closes, and the reset loads the default keymap again:
        on a display with no other client (no window manager, no game yet)
        the layout lasted only while setxkbmap ran. The harness's own
        connection, opened here and kept until the desktop closes, is such
        a client."""
        self._connection()
        planned = self.run(["setxkbmap", "-layout", layout, "-print"]).stdout
        m = re.search(r'xkb_symbols\s*\{\s*include\s*"([^"]+)"', planned)
        if not m:
            raise Failure(f"setxkbmap planned no symbols for {layout}: {planned}")
        wanted = m.group(1)
        self.run(["setxkbmap", "-layout", layout])
        seen = {}

        def taken():
            seen.update(self.keymap())
            return seen["symbols"] == wanted and len(seen["groups"]) == len(layout.split(","))
        try:
            wait_for(f"the layout {layout}", taken, timeout=timeout)
        except Failure:
            raise Failure(f"the layout {layout} did not take: the server's keymap has symbols "
                          f"{seen.get('symbols')!r}, wanted {wanted!r}, and groups "
                          f"{seen.get('groups')}") from None

    def keymap(self):
        """The server's keymap as xkbcomp reads it back: its symbols (the
        rules' "pc+ru+us:2+inet(evdev)") and its groups' names."""
        dump = self.run(["xkbcomp", "-w0", self.env["DISPLAY"], "-"]).stdout
        symbols = re.search(r'xkb_symbols\s+"([^"]*)"', dump)
        return {"symbols": symbols and symbols.group(1),
                "groups": re.findall(r'name\[group\d+\]\s*=\s*"([^"]*)"', dump)}

    def key_codes(self, *chords, delay_ms=30):
        """Keys pressed by the X key codes of the physical keys, so each gives
        what the layout has there: keys() names a key by what it types, and
        xdotool, finding no key for the name in a Russian layout, types it
        on a spare key code it maps for the moment. Each chord is held
        together, in order, "64+42" the left Alt with the G key (X's codes
        are evdev's plus 8: 42 the G key, 40 the D key, 9 Escape)."""
        x, display = _xlib(), self._connection()
        low, high = ctypes.c_int(), ctypes.c_int()
        x.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
        for chord in chords:
            codes = [int(c) for c in str(chord).split("+")]
            # A code out of range is an X error, which Xlib ends the process over.
            if not all(low.value <= c <= high.value for c in codes):
                raise Failure(f"key codes {chord}: the server's are {low.value} to {high.value}")
            for code in codes:
                _xtest().XTestFakeKeyEvent(display, code, True, 0)
            for code in reversed(codes):
                _xtest().XTestFakeKeyEvent(display, code, False, 0)
            x.XSync(display, False)
            time.sleep(delay_ms / 1000)

    def _start(self):
        wm = WINDOW_MANAGERS[self.wm][0]
        need("Xvfb", "xdotool", "wmctrl", *(wm[:1] if wm else []))
        if wm and "--x11" in wm and not x11_mutter():
            skip(f"{wm[0]} has no X11 mode here (GNOME on X11 has gone from this release)")
        self.need_accessibility()
        self.env["DISPLAY"] = self.start_xvfb()
        os.environ["DISPLAY"] = self.env["DISPLAY"]  # for pyatspi's own use of X
        # Services the session bus starts on demand (kwin asks for some) get
        # this display too.
        if "DBUS_SESSION_BUS_ADDRESS" in self.env:
            self.run(["dbus-update-activation-environment", "DISPLAY", "XDG_RUNTIME_DIR"])
        self._start_wm()
        if self.layout:
            self.set_layout(self.layout)
        self._start_accessibility()

    def _start_wm(self):
        argv, ewmh, settle = WINDOW_MANAGERS[self.wm]
        if argv is None:
            return
        # twm as its system setup has it, but with windows placed where they
        # ask at once: placing one by hand grabs the server, and a dialog
        # that goes as fast as it came can leave the grab held. And moved
        # without a grab of the server: twm grabs it for a move by the title
        # bar unless both NoGrabServer (the system setup's) and OpaqueMove
        # are set, and then waits for the button's release; xdotool sends
        # that release as an ordinary client, which waits behind the grab
        # for ever (a real mouse's release comes from the device).
        system = "/etc/X11/twm/system.twmrc"
        with open(os.path.join(self.workdir, "twmrc"), "w") as rc:
            rc.write(open(system).read() if os.path.exists(system) else "")
            rc.write('\nRandomPlacement\nUsePPosition "on"\nNoGrabServer\nOpaqueMove\n')
        argv = [a.format(workdir=self.workdir) for a in argv]
        log = open(os.path.join(self.workdir, "wm.log"), "w")
        # On a busy machine a window manager can be slow to take over the
        # screen, or give up on its first try: start it again if it exits.
        deadline = time.monotonic() + 30
        wm = None
        while time.monotonic() < deadline:
            if wm is None or wm.poll() is not None:
                wm = self.wm_process = self.spawn(argv, stdout=log, stderr=log)
            if not ewmh:
                time.sleep(0.5)
                if wm.poll() is None:
                    return
                continue
            if self.run(["wmctrl", "-m"], check=False).returncode == 0:
                if settle == "compositor":
                    # mutter answers before its compositor has taken the
                    # windows in (up to a second after, on a busy machine).
                    # The game's board, started in that second, came out
                    # black in about one run of modal.py in thirty, its
                    # first drawing lost and nothing asking it to draw
                    # again; with this wait, 6 in 840, most with the
                    # machine kept busier. (Not so for kwin: on Debian 13
                    # a kwin started after one was killed took no
                    # compositor at all.)
                    wait_for(f"{self.wm}'s compositor", lambda: self.selection_owner(
                        "_NET_WM_CM_S0") or (wm.poll() is not None and "gone"), timeout=30)
                    if wm.poll() is not None:
                        continue
                elif settle:
                    time.sleep(settle)
                return
            time.sleep(0.1)
        raise Failure(f"{self.wm} did not start: {open(log.name).read()}")

    def selection_owner(self, name):
        """The window that owns an X selection, 0 for none."""
        x = _xlib()
        display = x.XOpenDisplay(self.env["DISPLAY"].encode())
        if not display:
            raise Failure(f"the X server {self.env['DISPLAY']} takes no connection")
        try:
            return x.XGetSelectionOwner(display, x.XInternAtom(display, name.encode(), False))
        finally:
            x.XCloseDisplay(display)

    def start_game(self, *args, **kwargs):
        # The X server gives a new client the lowest free slot, and with it
        # the window ids of the client that had it last: the next game's
        # board has the last one's id and is not on the screen yet.
        self.shown.clear()
        return super().start_game(*args, **kwargs)

    def ewmh(self):
        return WINDOW_MANAGERS[self.wm][1]

    def closes_on_request(self):
        return self.ewmh()

    def has_keyboard(self, game, window, id):
        """Qt's active window (as AT-SPI shows it) and the X server's focus."""
        return game.is_active(window) and self.focused_window() == id

    def close_window(self, window):
        """The window manager's close box on a window (an id of window_ids)."""
        self.run(["wmctrl", "-i", "-c", window])

    def other_windows(self, game):
        """The ids of the game's windows other than the board."""
        r = self.run(["xdotool", "search", "--onlyvisible", "--classname", "^tarvik$"])
        return [w for w in r.stdout.split() if w != game.board_id]

    def dialog_window(self, game):
        try:
            return super().dialog_window(game)
        except Failure as e:
            # Not on the screen: not mapped yet by the window manager, or
            # never asked for by the game.
            r = self.run(["xdotool", "search", "--classname", "^tarvik$"], check=False)
            states = {}
            for w in r.stdout.split():
                info = self.run(["xwininfo", "-id", w], check=False).stdout
                m = re.search(r"Map State: (\w+)", info)
                states[w] = m.group(1) if m else "gone"
            raise Failure(f"{e}; the game's windows by map state: {states}, the board {game.board_id}")

    # Input, as from a keyboard: XTEST, to whichever window has the focus.
    # Under a layout of the test's, each key by its place on a US keyboard,
    # as on Wayland: "alt+d" is Alt with the key that has D there.
    def type(self, text, delay_ms=30):
        if self.layout:
            self.keys(*("space" if c == " " else c for c in text), delay_ms=delay_ms)
            return
        self.run(["xdotool", "type", "--delay", str(delay_ms), text])

    # One command for a whole sequence, so the keys come exactly delay_ms
    # apart ("5", "alt+d", "Escape": digits are key names too). xdotool's
    # command chaining would read a "type" after "key" as more keys.
    def keys(self, *keys, delay_ms=30):
        if self.layout:
            self.key_codes(*("+".join(str(keycode(name) + 8) for name in key.split("+"))
                             for key in keys), delay_ms=delay_ms)
            return
        self.run(["xdotool", "key", "--clearmodifiers", "--delay", str(delay_ms), *keys])

    def size(self, window):
        """A window's width and height, frame not included."""
        out = self.run(["xdotool", "getwindowgeometry", window]).stdout
        w, h = re.search(r"Geometry: (\d+)x(\d+)", out).groups()
        return int(w), int(h)

    def click(self, window, x, y):
        """A click of the left button at x, y in the window, as a player's:
        on what the screen shows there."""
        if window not in self.shown and self._inside(window, x, y):
            # A compositor shows a new window some frames after it has the
            # focus (mutter 48, a quarter of a second here), and takes a
            # click on what it shows until then: the desktop behind. Once
            # shown, it may be shaded by another's shadow.
            # The compositor's painting, which a loaded machine delays by
            # seconds: the game has shown the window already.
            try:
                wait_for(f"the point {x},{y} of window {window} on the screen",
                         lambda: self.on_screen(window, x, y), timeout=30)
            except Failure as e:
                raise Failure(f"{e}; the windows there, top first: {self._covering(window, x, y)}; "
                              f"the colours there, the window's and the screen's: "
                              f"{self._colours(window, x, y)}")
            self.shown.add(window)
        self.run(["xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1"])

    def _colours(self, window, x, y):
        """The colour of the window's own pixel at x, y and of the screen's
        there: the middle of what on_screen() compares."""
        left, top = self.origin(window)
        mine, shown = self.pixels(window, x, y, 1, 1), self.pixels("root", left + x, top + y, 1, 1)
        return "#" + mine.hex(), "#" + shown.hex()

    def _covering(self, window, x, y):
        """The root's mapped children over the point x, y of `window`, top
        first, by id, name and geometry: what the screen should show there."""
        left, top = self.origin(window)
        px, py = left + x, top + y
        found = []
        tree = self.run(["xwininfo", "-root", "-children"]).stdout
        for line in tree.splitlines():
            m = re.match(r'\s+(0x[0-9a-f]+) (.*?): \(.*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)', line)
            if not m:
                continue
            wid, name, w, h, wx, wy = m.group(1), m.group(2), *map(int, m.groups()[2:])
            if wx <= px < wx + w and wy <= py < wy + h:
                state = self.run(["xwininfo", "-id", wid], check=False).stdout
                if "IsViewable" in state:
                    found.append(f"{wid} {name} {w}x{h}+{wx}+{wy}")
        return found

    def _inside(self, window, x, y):
        width, height = self.size(window)
        return 0 <= x < width and 0 <= y < height

    def origin(self, window):
        """Where a window's top-left corner is on the screen."""
        out = self.run(["xwininfo", "-id", window]).stdout
        return tuple(int(re.search(rf"Absolute upper-left {a}: +(-?\d+)", out).group(1))
                     for a in "XY")

    def on_screen(self, window, x, y, size=8):
        """Whether the screen shows the window's own pixels around x, y."""
        left, top = self.origin(window)
        x, y = max(x - size // 2, 0), max(y - size // 2, 0)
        return self.pixels(window, x, y, size, size) == self.pixels("root", left + x, top + y,
                                                                     size, size)

    def pixels(self, window, x, y, w, h):
        """The window's pixels in that rectangle, as raw RGB bytes ("root"
        for the screen's)."""
        need("import")
        return subprocess.run(["import", "-window", window, "-crop", f"{w}x{h}+{x}+{y}",
                               "+repage", "-depth", "8", "rgb:-"], env=self.env, check=True,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout

    def frame(self, window):
        """The child of the root that holds `window`: the window manager's
        frame, or the window itself where none holds it."""
        w = int(window)
        while True:
            out = self.run(["xwininfo", "-id", str(w), "-tree"]).stdout
            parent = next(line for line in out.splitlines() if "Parent window id:" in line)
            if "(the root window)" in parent:
                return w
            w = int(parent.split(":")[1].split()[0], 16)

    def focused_window(self):
        """The X input focus, whatever the window manager believes."""
        r = self.run(["xdotool", "getwindowfocus", "-f"], check=False)
        return r.stdout.strip()

    def unseen(self, pid):
        """For a failure: the windows of process `pid`, on the screen or
        not, and how the window manager is."""
        ids = self.run(["xdotool", "search", "--all", "--pid", str(pid)], check=False).stdout.split()
        names = [self.run(["xdotool", "getwindowname", i], check=False).stdout.strip() for i in ids]
        shown = self.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid)],
                         check=False).stdout.split()
        wm = getattr(self, "wm_process", None)
        state = ("no window manager" if wm is None else "the window manager running"
                 if wm.poll() is None else f"the window manager gone (status {wm.poll()})")
        return (f"the game's X windows: {list(zip(ids, names))}, of which on the screen: {shown}; "
                f"{state}; wmctrl -m says {self.run(['wmctrl', '-m'], check=False).stdout.strip()!r}")

    def window_ids(self, title, pid):
        # The game's own windows, by its process: a window manager's frames
        # may carry the same title (mutter 48 draws them with a client of
        # its own).
        r = self.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name",
                      "^" + "".join("\\" + c if c in "[]()^$.*+?|\\" else c for c in title) + "$"],
                     check=False)
        return r.stdout.split()
