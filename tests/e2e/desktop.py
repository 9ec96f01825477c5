"""The one harness for the real binary: a private desktop for end-to-end
tests and benchmarks, read as a screen reader reads it.

Xvfb with the window manager of the test's choosing, or a Wayland
compositor's headless backend (sway, mutter, kwin_wayland), the accessibility bus on the session bus the test runs under
(dbus-run-session), the game started on it, keys typed as a keyboard types
them, the mouse, the window's pixels, and the game's windows and labels
read back through AT-SPI; Orca, the screen reader, where a test wants it.
What the tests know of the program (titles, the board's size) comes from
the build (TARVIK_FACTS), and nothing of the player's own environment
(../player-environment.txt) reaches what runs here.

Everything started here is ended, by its process id, when the desktop closes.
"""

import ctypes
import fnmatch
import functools
import itertools
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77  # CTest's SKIP_RETURN_CODE for these tests


class Skipped(Exception):
    """What a test needs is not installed. Raised inside a check, that
    check is skipped and the others run; anywhere else, the whole script."""


def skip(reason):
    raise Skipped(reason)


def _skip_script(kind, value, traceback, report=sys.excepthook):
    if issubclass(kind, Skipped):
        print(f"skipped: {value}", flush=True)
        sys.exit(SKIP)
    report(kind, value, traceback)


sys.excepthook = _skip_script


try:
    import pyatspi
except ImportError:
    pyatspi = None  # a desktop with accessibility skips, saying why

try:
    from gi.repository import GLib
    # An object that went away on the bus while it was being read.
    _GONE = (GLib.Error,)
except ImportError:
    _GONE = ()

HERE = os.path.dirname(os.path.abspath(__file__))


def player_environment():
    """The patterns of ../player-environment.txt, one a line."""
    with open(os.path.join(HERE, "..", "player-environment.txt")) as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def facts():
    """What the build says of the program's windows (tools/facts.cpp)."""
    path = os.environ.get("TARVIK_FACTS")
    if not path:
        skip("TARVIK_FACTS names no facts file (CTest sets it: build/tests/facts.json)")
    with open(path) as f:
        return json.load(f)


FACTS = facts()
TITLES = FACTS["titles"]
BOARD_TITLE = TITLES["tarvik"]


def qt_before(major, minor):
    """Whether the game is built with a Qt older than major.minor."""
    return tuple(map(int, FACTS["qt"].split(".")[:2])) < (major, minor)


ACCESSIBILITY_TOOLS = ("dbus-send", "/usr/libexec/at-spi-bus-launcher")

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


class Failure(Exception):
    pass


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


class CommandFailed(Failure):
    """A tool answered with an error: often a window that went away as it
    was asked about, so a wait tries again."""


def wait_for(what, predicate, timeout=10.0, interval=0.05):
    """Polls until predicate() is true; the game may lag on a busy machine.
    What went away while it was being read (an accessible, a window a tool
    was asked about) is read again; any other error is the check's own
    fault, or a missing control, and stops the wait at once."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            value = predicate()
        except (CommandFailed, *_GONE) as e:
            value, last = None, e
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}"
                          + (f" (last read failed: {last})" if last else ""))
        time.sleep(interval)


# What Qt's accessibility bridge prints for any Qt program on the
# accessibility bus, which no program can help (a plain Qt program prints
# them as the game does: by_ear.py's what_qt_prints_for_any_program).
QT_OWN = [
    # Qt 6.8 knows no "window:destroy" among the events a reader listens
    # for, and Orca 48 listens for it.
    re.compile(r'^qt\.accessibility\.atspi: Subscription string not handled: "Window:Destroy:"$'),
    # Qt 6.11 as the accessibility bus asks every program for its address.
    re.compile(r'^qt\.accessibility\.atspi: AtSpiAdaptor::applicationInterface does not '
               r'implement "GetApplicationBusAddress" ".*"$'),
]


def qts_own(line):
    """Whether a line of stderr is one of QT_OWN."""
    return any(pattern.match(line) for pattern in QT_OWN)


def qts_own_kinds(err):
    """Which of QT_OWN's lines a program's stderr has, by their place in it."""
    return sorted({k for line in err.splitlines() for k, p in enumerate(QT_OWN) if p.match(line)})


def x11_mutter():
    """Whether this mutter can run as an X11 window manager: from mutter
    50 on it cannot ("Unknown option --x11")."""
    help_text = subprocess.run(["mutter", "--help"], capture_output=True, text=True).stdout
    return "--x11" in help_text


def need(*tools):
    """Skips the test, saying which, unless every tool is installed."""
    for tool in tools:
        if not shutil.which(tool):
            skip(f"no {tool}")


def bus_daemon(connection, method, *args):
    """Asks the D-Bus daemon of `connection` (a Gio connection)."""
    from gi.repository import Gio
    return connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus", method,
                                GLib.Variant("(s)", args) if args else None, None,
                                Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]


def bus_clients(connection):
    """The clients of a bus: each unique name with its process id."""
    return {n: bus_daemon(connection, "GetConnectionUnixProcessID", n)
            for n in bus_daemon(connection, "ListNames") if n.startswith(":")}


def accessibility_bus():
    """A connection to the accessibility bus, found through the session bus
    as every toolkit and screen reader finds it."""
    from gi.repository import Gio
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, None, Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)


def listens(pid, event):
    """Whether process `pid` has told the accessibility registry it listens
    for `event` (as "object:state-changed:focused"): what a screen reader
    does once it is ready, whatever its version writes to its log."""
    from gi.repository import Gio
    bus = accessibility_bus()
    try:
        names = {n for n, p in bus_clients(bus).items() if p == pid}
        registered = bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                   "org.a11y.atspi.Registry", "GetRegisteredEvents", None, None,
                                   Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    finally:
        bus.close_sync(None)
    # The registry keeps them in D-Bus's spelling: Object:StateChanged:Focused.
    def spelled(kind):
        return kind.replace("-", "").lower().rstrip(":")
    return any(name in names and spelled(kind) == spelled(event) for name, kind in registered)


def find(acc, predicate):
    if predicate(acc):
        return acc
    for child in acc:
        if child is None:
            continue
        found = find(child, predicate)
        if found is not None:
            return found
    return None


class Desktop:
    """What every desktop has: the processes it started, the player's
    environment cleared, the accessibility bus, the games. Each kind says
    what it can do, for the checks to ask rather than guess:"""

    # click() and pixels(): a pointer to move, and a screen to read back.
    pointer = False
    # window(id): the window manager's own record of a window (app id, name).
    window_list = False
    # keys() and type() reach the window with the focus.
    keyboard = True
    # The game runs on Qt's Wayland platform here.
    wayland = False

    def unseen(self, pid):
        """For a failure where the game's window was not seen: what was."""
        return "no more to say"

    def ewmh(self):
        """Whether the window manager answers wmctrl (EWMH)."""
        return False

    def dialog_window(self, game):
        """The id of the one window the game shows beside the board, once
        the window system shows it."""
        return wait_for("its window", lambda: self.other_windows(game))[0]

    def closes_on_request(self):
        """Whether the window manager closes a window when asked (its close box)."""
        return False

    def click(self, window, x, y):
        raise Failure(f"no pointer on {self.wm}")

    def pixels(self, window, x, y, w, h):
        raise Failure(f"no pixels to read on {self.wm}")

    def __init__(self, wm, accessibility=True):
        self.wm = wm
        self.accessibility = accessibility
        # The keyboard's layouts, as setxkbmap takes them ("ru,us": the
        # first group active), which make() sets; None for a US keyboard.
        self.layout = None
        # What else to say when a check fails (what a screen reader said).
        self.diagnostics = [self._games_ended_badly]
        self.game_binary = None
        self.games = []
        self.processes = []
        self.workdir = tempfile.mkdtemp(prefix="tarvik-e2e-")
        patterns = player_environment()
        # XDG_RUNTIME_DIR is the desktop's own, as below.
        self.env = {k: v for k, v in os.environ.items() if k != "XDG_RUNTIME_DIR"
                    and not any(fnmatch.fnmatchcase(k, p) for p in patterns)}
        runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(runtime, 0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def spawn(self, argv, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        kwargs.setdefault("env", self.env)
        p = subprocess.Popen(argv, **kwargs)
        self.processes.append(p)
        return p

    def need_accessibility(self):
        if not self.accessibility:
            return
        if pyatspi is None:
            skip("no pyatspi for this python (Debian's python3-pyatspi)")
        need(*ACCESSIBILITY_TOOLS)

    def start_xvfb(self, *options):
        """A new X server, on a free display (-displayfd), so tests run in parallel."""
        read, write = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                    "-dpi", "96", "-nolisten", "tcp", *options], pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        return ":" + number

    def _start_accessibility(self):
        if not self.accessibility:
            return
        self.launcher = self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                   stderr=open(os.path.join(self.workdir, "at-spi.log"), "w"))
        # Owning its name before anything asks for it: a call before that
        # would start a second launcher on demand.
        wait_for("the accessibility bus launcher", lambda: subprocess.run(
            ["dbus-send", "--session", "--dest=org.freedesktop.DBus", "--print-reply",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
            capture_output=True, text=True).stdout.strip().endswith("true"), timeout=30)
        # As a screen reader does when it starts: toolkits then connect.
        wait_for("the accessibility bus", lambda: subprocess.run(
            ["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply", "/org/a11y/bus",
             "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
             "string:IsEnabled", "variant:boolean:true"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0)
        # And the registry up, as on a desktop session: started on demand by
        # a program's first call instead, it can answer that call too late
        # on a loaded machine, and Qt does not try again.
        wait_for("the accessibility registry",
                 lambda: pyatspi.Registry.getDesktop(0).childCount >= 0, timeout=60)

    def launcher_log(self):
        with open(os.path.join(self.workdir, "at-spi.log"), errors="replace") as f:
            return f.read()[-1000:]

    def run(self, argv, check=True, timeout=60):
        # A hung X server (a window manager's grab) fails the check, not CTest's clock.
        try:
            r = subprocess.run(argv, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               text=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{' '.join(argv)}: no answer in {timeout} s")
        if check and r.returncode != 0:
            raise CommandFailed(f"{' '.join(argv)}: {r.stderr.strip()}")
        return r

    def close(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
        for p in reversed(self.processes):
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        shutil.rmtree(self.workdir, ignore_errors=True)

    def start_game(self, binary, args=(), env=None, display_pid=None):
        """`display_pid`: the process the display server sees as the game's
        client, where the game reaches it through another (wayland_hold.py)."""
        game = Game(self, binary, args, env or {}, display_pid)
        self.games.append(game)
        return game

    def end_games(self):
        """Ends any game a failed check left running, so the next starts alone."""
        for p in self.processes:
            if isinstance(p.args, list) and p.args and p.args[0] == self.game_binary:
                if p.poll() is None:
                    p.kill()
                    p.wait()
        self.games = []

    def _games_ended_badly(self):
        # A game that crashed shows as a window that never came; its own
        # last words say why.
        return "; ".join(f"a game ended with status {g.process.returncode}, its stderr ending "
                         f"{g.stderr()[-2500:]!r}" for g in self.games
                         if g.process.poll() not in (None, 0))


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


class Game:
    def __init__(self, desktop, binary, args, env, display_pid=None):
        self.desktop = desktop
        desktop.game_binary = binary
        environment = dict(desktop.env, **env)
        if "ASAN_OPTIONS" in environment:
            # The game's allocations traced through every library, those
            # built without frame pointers too, so that a leak a system
            # library keeps is named by that library (../lsan.supp).
            environment["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
            # A library a test preloads comes before the sanitizers' runtime.
            if "LD_PRELOAD" in env:
                environment["ASAN_OPTIONS"] += ":verify_asan_link_order=0"
        self.err = tempfile.TemporaryFile("w+", dir=desktop.workdir)
        self.process = subprocess.Popen([binary, *args], env=environment,
                                        stdout=subprocess.DEVNULL, stderr=self.err)
        desktop.processes.append(self.process)
        self.display_pid = display_pid or self.process.pid
        # A game a screen reader cannot see is a game a blind player cannot
        # play: it fails, with what was seen of it, the machine's part
        # (the bus, its launcher, the registry) included.
        try:
            self.app = wait_for("the game on the accessibility bus", self._find_app, timeout=60)
        except Failure as e:
            raise Failure(f"{e}; the game's exit status {self.process.poll()}, its stderr "
                          f"{self.stderr()[-2500:]!r}; on the bus: {self._bus()}; "
                          f"the game's main thread: {self._main_thread()}")
        self.board = wait_for("the board", lambda: self.window(BOARD_TITLE))
        try:
            self.board_id = wait_for("the board's X window", lambda: (
                desktop.window_ids(BOARD_TITLE, self.display_pid) or [None])[0])
        except Failure as e:
            raise Failure(f"{e}; {desktop.unseen(self.display_pid)}")
        self._labels = {}
        self._history = None

    def _bus(self):
        """The applications the accessibility registry lists, with their
        ids, and whether the game is on the accessibility bus at all."""
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            desktop.clear_cache()
            listed = [(app.name, app.get_process_id(), app.childCount)
                      for app in desktop if app is not None]
        except Exception as e:  # the registry itself may be what is stuck
            listed = f"no answer ({e})"
        launcher = "unknown"
        try:
            from gi.repository import Gio
            session = Gio.bus_get_sync(Gio.BusType.SESSION)
            # Asked before anything below starts it again on demand.
            launcher = ("running" if bus_daemon(session, "NameHasOwner", "org.a11y.Bus")
                        else f"gone (status {self.desktop.launcher.poll()}, its stderr "
                        f"{self.desktop.launcher_log()!r})")
            on_session = "yes" if self.process.pid in bus_clients(session).values() else "no"
            bus = accessibility_bus()
            connected = "yes" if self.process.pid in bus_clients(bus).values() else "no"
            bus.close_sync(None)
        except Exception as e:
            on_session = connected = f"unknown ({e})"
        return (f"{listed}, the game connected to it: {connected}, to the session bus: "
                f"{on_session}, the accessibility bus launcher {launcher}")

    def listed(self):
        """The game's windows as the accessibility bus lists them, and
        which is active, for a failure to say."""
        try:
            self.app.clear_cache()
            return [(w.name, w.getState().contains(pyatspi.STATE_ACTIVE))
                    for w in self.app if w is not None]
        except Exception as e:  # the bus may have lost the game mid-question
            return f"unknown ({e})"

    def _main_thread(self):
        """Where a game that runs but should not be waiting is, by its stack."""
        if self.process.poll() is not None or not shutil.which("gdb"):
            return "-"
        r = subprocess.run(["gdb", "-p", str(self.process.pid), "-batch", "-ex", "bt 30"],
                           capture_output=True, text=True, timeout=120)
        frames = [re.sub(r"^#\d+\s+(0x[0-9a-f]+ in )?", "", line).split(" (")[0]
                  for line in r.stdout.splitlines() if line.startswith("#")]
        return frames or (r.stderr.strip().splitlines() or ["gdb said nothing"])[-1]

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        # The registry's list as it is now, not as this process last heard.
        desktop.clear_cache()
        for app in desktop:
            if app is not None and app.name == "tarvik" and app.get_process_id() == self.process.pid:
                if app.childCount:
                    return app
        return None

    def stderr(self):
        self.err.flush()
        self.err.seek(0)
        return self.err.read()

    def own_stderr(self):
        """What the game printed but the lines Qt prints for any program
        (QT_OWN)."""
        return "".join(line for line in self.stderr().splitlines(keepends=True)
                       if not qts_own(line.rstrip("\n")))

    def windows(self):
        """The game's windows that are showing, as AT-SPI accessibles."""
        self.app.clear_cache()
        out = []
        for w in self.app:
            if w is not None and w.getState().contains(pyatspi.STATE_SHOWING):
                out.append(w)
        return out

    def window(self, name):
        for w in self.windows():
            if w.name == name:
                return w
        return None

    def dialogs(self):
        return [w for w in self.windows() if w.getRole() == pyatspi.ROLE_DIALOG]

    def label(self, description):
        acc = self._labels.get(description)
        if acc is None:
            acc = find(self.board, lambda a: a.description == description)
            if acc is None:
                raise Failure(f"no control described as {description!r}")
            self._labels[description] = acc
        acc.clear_cache()
        return acc.name

    def await_keyboard(self):
        wait_for("the board to have the keyboard", self.board_has_keyboard)

    def quit(self):
        """Alt+E on the board, which must have the keyboard; the game ends with 0."""
        self.await_keyboard()
        self.desktop.keys("alt+e")
        self.expect_exit()

    def close(self):
        """The close box on the board; the game ends with 0."""
        self.desktop.close_window(self.board_id)
        self.expect_exit()

    def expect_exit(self):
        status = self.wait_exit()
        if status is None:
            # Still running: stuck, or the way out never reached it.
            raise Failure(f"the game has not exited in 5 s; its windows on the bus: "
                          f"{self.listed()}; its main thread: {self._main_thread()}; "
                          f"stderr: {self.stderr()[-1500:]!r}")
        if status != 0:
            err = self.stderr()
            # A sanitizer's report says most in its first lines.
            start = max(err.find("=" * 20), 0)
            raise Failure(f"exit status {status}, wanted 0; stderr: {err[start:start + 2500]!r}")

    def boxes(self):
        return "".join(self.label(f"Entry box {i}") or "_" for i in range(1, 5))

    def line(self, k):
        """The history's line k (from 0): the history box's children are
        its lines, in order. They carry no description of their own: a
        screen reader's flat review would read an empty line's out."""
        for afresh in (False, True):
            if self._history is None or afresh:
                self._history = find(self.board, lambda a: a.getRole() == pyatspi.ROLE_TEXT
                                     and a.name.startswith("Display"))
                if self._history is None:
                    raise Failure("no history box (a text named Display) on the board")
            acc = self._history.getChildAtIndex(k)
            if acc is not None:
                acc.clear_cache()
                return acc.name
            # libatspi answers from its cache of the box's children, and
            # with nothing once it has let go of that cache ("assume
            # disposed", seen once on a busy machine): the box is found
            # and asked again, once.
        raise Failure(f"the history box has no line {k}")

    def lose(self, delay_ms=5):
        """Twenty guesses without a win: one guess that did not win, nineteen
        more times. Returns the answer the boxes then reveal, with the lost
        dialog open."""
        self.await_keyboard()
        while True:
            self.desktop.keys("alt+r")
            wait_for("a blank board", lambda: not self.line(0))
            self.desktop.type("0123", delay_ms=delay_ms)
            if wait_for("the first guess", lambda: self.line(0)) != "0123 BINGO!!":
                break
            self.close_dialogs()  # one game in 5040
        self.desktop.type("0123" * 19, delay_ms=delay_ms)
        wait_for("the lost dialog", lambda: self.dialogs(), timeout=20 + 0.08 * delay_ms * 19)
        return self.boxes()

    def close_dialogs(self):
        """Esc on every dialog open, as after a guess that won by chance,
        each once it has the keyboard."""
        while dialogs := self.dialogs():
            wait_for("the dialog to have the keyboard", lambda: self.is_active(dialogs[0]))
            self.desktop.keys("Escape")
            wait_for("the dialog to close", lambda: not self.dialogs(), timeout=5)
            self.await_off_screen(dialogs[0])

    def control(self, window, name, role=None):
        role = pyatspi.ROLE_PUSH_BUTTON if role is None else role
        acc = find(window, lambda a: a.getRole() == role and a.name == name)
        if acc is None:
            raise Failure(f"no {name!r} in {window.name!r}")
        return acc

    def centre(self, window, name):
        """The middle of a button, in the window's own pixels, as a screen
        reader finds it."""
        component = self.control(window, name).queryComponent()
        # Its size from the screen's extents: in the window's, Qt 6.4 moves
        # only the top-left corner, so the size there is off by the
        # window's place.
        corner = component.getExtents(pyatspi.WINDOW_COORDS)
        size = component.getExtents(pyatspi.DESKTOP_COORDS)
        return corner.x + size.width // 2, corner.y + size.height // 2

    def press(self, window, name):
        """Presses a button through AT-SPI, as a screen reader user does."""
        action = self.control(window, name).queryAction()
        for i in range(action.nActions):
            if action.getName(i) == "Press":
                action.doAction(i)
                return
        raise Failure(f"{name!r} has no Press action")

    def is_active(self, window):
        window.clear_cache()
        return window.getState().contains(pyatspi.STATE_ACTIVE)

    def await_off_screen(self, window):
        """Waits until a closed window has left the screen, as a player
        waits for it before typing on: it leaves the windows the game lists
        at once, and the screen once the window system allows (on Wayland a
        moment later)."""
        def gone():
            try:
                window.clear_cache()
                return not window.getState().contains(pyatspi.STATE_SHOWING)
            except _GONE:
                return True  # and deleted since
        wait_for(f"{window.name!r} off the screen", gone)

    def board_has_keyboard(self):
        """The board is the active window and the window system's focus is on it."""
        return self.desktop.has_keyboard(self, self.board, self.board_id)

    def wait_exit(self, timeout=5):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None


class Checks:
    """Runs named checks, prints each result, and exits non-zero if any failed."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.failed = []
        self.skipped = []
        self.passed = 0

    def __call__(self, name, function, *args):
        try:
            function(*args)
            print(f"ok: {name}", flush=True)
            self.passed += 1
        except Skipped as e:
            print(f"skipped: {name}: {e}", flush=True)
            self.skipped.append(name)
        except Exception as e:  # report and go on with the other checks
            said = "".join(f"; {told}" for told in (tell() for tell in self.desktop.diagnostics)
                           if told)
            what = str(e) if isinstance(e, Failure) else f"{type(e).__name__}: {e}"
            print(f"FAIL: {name}: {what}{said}", flush=True)
            self.failed.append(name)
        finally:
            self.desktop.end_games()

    def finish(self):
        """Exits: 1 if any check failed, SKIP if every one was skipped."""
        if self.skipped:
            print(f"{len(self.skipped)} skipped: {', '.join(self.skipped)}")
        if self.failed:
            print(f"{len(self.failed)} failed: {', '.join(self.failed)}")
            sys.exit(1)
        sys.exit(SKIP if self.skipped and not self.passed else 0)


def expect(what, actual, wanted):
    if actual != wanted:
        raise Failure(f"{what}: {actual!r}, wanted {wanted!r}")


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


# X keysyms of the keys the tests type, for compositors that take keysyms.
KEYSYMS = {"Escape": 0xff1b, "Return": 0xff0d, "Tab": 0xff09, "BackSpace": 0xff08,
           "space": 0x20, "alt": 0xffe9, "shift": 0xffe1, "ctrl": 0xffe3, "F4": 0xffc1,
           "KP_Home": 0xff95, "KP_Up": 0xff97, "KP_Page_Up": 0xff9a, "KP_Enter": 0xff8d,
           "Up": 0xff52, "Down": 0xff54, "Page_Up": 0xff55, "Page_Down": 0xff56,
           "Home": 0xff50, "End": 0xff57}


class MutterDesktop(WaylandDesktop):
    """GNOME's compositor, mutter, headless: keys through its remote-desktop
    D-Bus interface, as GNOME's own remote desktop sends them."""

    def __init__(self):
        super().__init__("mutter_wayland")

    def _start_compositor(self):
        need("mutter")
        if self.layout:
            # A bare mutter keeps the keymap it starts with; GNOME Shell,
            # which cannot run here, is what sets the player's layouts.
            skip(f"no keyboard layout but a US one on a bare mutter ({self.layout} asked)")
        from gi.repository import Gio
        self._spawn_compositor(["mutter", "--wayland", "--headless", "--no-x11",
                                "--virtual-monitor", "1280x1024", "--wayland-display",
                                "wayland-tarvik"])
        bus = Gio.bus_get_sync(Gio.BusType.SESSION)

        def proxy(path, interface):
            return Gio.DBusProxy.new_sync(bus, Gio.DBusProxyFlags.DO_NOT_AUTO_START, None,
                                          "org.gnome.Mutter.RemoteDesktop", path, interface, None)

        # A proxy made before mutter owns its name stays without an owner.
        def session():
            remote = proxy("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop")
            return remote.call_sync("CreateSession", None, Gio.DBusCallFlags.NONE, 5000,
                                    None).unpack()[0]
        try:
            path = wait_for("mutter's remote desktop", session, timeout=30)
        except Failure as e:
            raise Failure(f"{e}; mutter's log ends: {self._log_tail()!r}")
        self.session = proxy(path, "org.gnome.Mutter.RemoteDesktop.Session")
        self.session.call_sync("Start", None, Gio.DBusCallFlags.NONE, 5000, None)

    def _key(self, name, down):
        from gi.repository import GLib, Gio
        keysym = KEYSYMS.get(name, ord(name.lower()) if len(name) == 1 else None)
        if keysym is None:
            raise Failure(f"no keysym for {name!r}")
        self.session.call_sync("NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, down)),
                               Gio.DBusCallFlags.NONE, 5000, None)


# Linux key codes (US layout) of the keys the tests type.
KEYCODES = {"Escape": 1, "BackSpace": 14, "Tab": 15, "Return": 28, "ctrl": 29, "shift": 42,
            "alt": 56, "space": 57, "F4": 62,
            # The keypad's, Num Lock off: Orca's reading keys.
            "KP_Home": 71, "KP_Up": 72, "KP_Page_Up": 73, "KP_Enter": 96,
            "Home": 102, "Up": 103, "Page_Up": 104, "End": 107, "Down": 108, "Page_Down": 109,
            **{d: 2 + i for i, d in enumerate("1234567890")},
            **{c: code for row, first in (("qwertyuiop", 16), ("asdfghjkl", 30), ("zxcvbnm", 44))
               for code, c in enumerate(row, first)}}


def keycode(name):
    """The Linux key code of a key the tests name."""
    code = KEYCODES.get(name if len(name) > 1 else name.lower())
    if code is None:
        raise Failure(f"no key code for {name!r}")
    return code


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


class WestonDesktop(WaylandDesktop):
    """Weston, headless: it leaves the title bars to the program, as GNOME
    does, and so shows the ones Qt draws. No keys reach it from here (a
    check presses through AT-SPI); screenshot() takes a picture of it."""

    keyboard = lasting_keyboard = False  # none at all

    def __init__(self):
        super().__init__("weston")

    def _start_compositor(self):
        need("weston", "weston-screenshooter")
        # --debug lets weston-screenshooter take its pictures.
        self._spawn_compositor(["weston", "--backend=headless-backend.so", "--use-pixman",
                                "--width=900", "--height=600", "--socket=wayland-tarvik",
                                "--debug"])

    def _key(self, name, down):
        raise Failure("no keys reach weston from these tests")

    def screenshot(self, path):
        folder = tempfile.mkdtemp(dir=self.workdir)
        subprocess.run(["weston-screenshooter"], env=self.env, cwd=folder, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.move(os.path.join(folder, os.listdir(folder)[0]), path)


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


class ScreenReader:
    """Orca, as a blind player runs it, its speech off (speech-dispatcher
    hangs with no sound device) and braille on with no display attached:
    what it would say and show is read from its debug log, which a wrapper
    writes line by line. Start it before the game, as a player's screen
    reader is.

    What it presents of an announcement differs: Orca 43 speaks a Qt 6.4
    notification ("notification 0123 1 hit 0 pair."), which is spoken even
    with speech off; Orca 48 presents Qt 6.8's announcement as a message,
    spoken only with speech on and flashed on the braille line, so the log
    shows it as a braille message. Both come in the order heard, the
    message as "message: ..." (see heard()).

    Orca wants an X display of its own even for a program on Wayland; on a
    desktop, XWayland is that. Orca allows one of itself for each user; the
    wrapper makes that one for each session, and each runs in its own.
    """

    SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)' ?\{")
    FLASHED = re.compile(r"BRAILLE: Display message: '(.*)' \(flash_?[tT]ime")  # flash_time: Orca 51
    BRAILLED = re.compile(r"BRAILLE LINE: +'(.*)'$")

    def __init__(self, desktop):
        need("orca")
        self.desktop = desktop
        self.env = dict(desktop.env)
        if "DISPLAY" not in self.env:
            self.env["DISPLAY"] = desktop.start_xvfb()
        self.prefs = os.path.join(desktop.workdir, "orca-prefs")
        os.mkdir(self.prefs)
        self.runs = 0
        self.games = 0
        self.afresh_each_game = self.remembers_the_dead()
        self._start()
        desktop.diagnostics.append(lambda: f"Orca's last words: {self.spoken()[-12:]!r}; "
                                   f"its braille line's last: {self.brailled()[-6:]!r}")

    # Orca 48 remembers each object it found dead (the application gone) by
    # the address its record of it has in Orca's memory, and forgets only
    # once a minute (orca/ax_object.py, KNOWN_DEAD). A record of the next
    # game's that takes the address of one of the last game's is taken for
    # dead without a word to the game: a dialog's activation or the board's
    # focus is then dropped ("QT: Ignoring event because we couldn't find an
    # ancestor window"), and nothing is said. A player's Orca has the same
    # fault, which no program can reach; here a game that follows another
    # gets an Orca of its own where Orca has it. Orca 43 keeps no such list.
    @staticmethod
    def remembers_the_dead():
        import importlib.util
        spec = importlib.util.find_spec("orca")
        path = spec and os.path.join(os.path.dirname(spec.origin), "ax_object.py")
        if not path or not os.path.exists(path):
            return False
        with open(path, errors="replace") as f:
            return "KNOWN_DEAD" in f.read()

    def new_game(self):
        """Call as each game starts, before it does."""
        self.games += 1
        if self.games > 1 and self.afresh_each_game:
            # Killed, not asked: Orca 48 asked to end (SIGTERM) at times
            # takes longer than ten seconds to. What it has said is in its
            # log already; the registry lets its listeners go with it.
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
            self._start()

    def _start(self):
        """Starts Orca with a log of its own; the marks start again from it."""
        self.runs += 1
        self.log = os.path.join(self.desktop.workdir, f"orca-{self.runs}.log")
        wrapper = os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca_linebuffered.py")
        orca = self.process = self.desktop.spawn(
            ["/usr/bin/python3", wrapper, "--disable=speech", "--user-prefs", self.prefs,
             "--debug-file", self.log], env=self.env, start_new_session=True)
        try:
            # Up once it listens for the focus moving: it registers for
            # that among its first events, Orca 43 and 48 alike.
            def up():
                if orca.poll() is not None:
                    raise Failure(f"Orca exited with status {orca.returncode}")
                return listens(orca.pid, "object:state-changed:focused")
            wait_for("Orca to start", up, timeout=90)
        except Failure:
            tail = open(self.log, errors="replace").read()[-1500:] if os.path.exists(self.log) else ""
            raise Failure(f"Orca did not start; its log ends: {tail!r}")

    def spoken(self):
        """Every line Orca has spoken so far, and every message it has
        flashed on the braille line ("message: ..."), in order. Orca 43
        speaks a notification's lines apart from the word: here they are
        one line, "notification ...", as when it speaks its name."""
        out = []
        with open(self.log, errors="replace") as f:
            # A line of text is spoken with its line break (Orca 48), which
            # the log keeps: what was said then ends on a later line.
            pending = []
            for line in f:
                if pending or ("SPEECH OUTPUT: '" in line and not self.SPOKEN.search(line)):
                    pending.append(line.rstrip("\n"))
                    m = self.SPOKEN.search(" ".join(pending))
                    if not m:
                        continue
                    pending = []
                    said = m.group(1).rstrip()
                elif m := self.SPOKEN.search(line):
                    said = m.group(1)
                elif m := self.FLASHED.search(line):
                    out.append("message: " + m.group(1))
                    continue
                else:
                    continue
                if out and out[-1] == "notification.":
                    out[-1] = "notification " + said
                else:
                    out.append(said)
        return out

    def brailled(self):
        """What the braille line has shown so far, in order: Orca's lines
        for the focus and what it flashed there."""
        out = []
        with open(self.log, errors="replace") as f:
            for line in f:
                if m := self.BRAILLED.search(line) or self.FLASHED.search(line):
                    if m.group(1) and (not out or out[-1] != m.group(1)):
                        out.append(m.group(1))
        return out

    def braille_mark(self):
        """A place in what the braille line showed, for await_brailled()."""
        return len(self.brailled())

    def await_brailled(self, pattern, mark, timeout=10):
        """Waits until the braille line has shown a line that `pattern`
        (a compiled pattern) matches whole, since `mark`."""
        return wait_for(f"the braille line to show {pattern.pattern!r}", lambda: any(
            pattern.fullmatch(line) for line in self.brailled()[mark:]), timeout=timeout)

    EVENT = re.compile(r"EVENT MANAGER: \S+ for ")

    def events_mark(self):
        """A place in Orca's log, for first_event()."""
        with open(self.log, errors="replace") as f:
            return sum(1 for _ in f)

    def first_event(self, since, pattern):
        """The log line, from `since` on, of the first event Orca received
        whose line matches `pattern`, or None."""
        with open(self.log, errors="replace") as f:
            for number, line in enumerate(f):
                if number >= since and self.EVENT.search(line) and re.search(pattern, line):
                    return number
        return None

    def mark(self):
        """A place in what was spoken, for since()."""
        return len(self.spoken())

    def since(self, mark):
        return self.spoken()[mark:]

    def await_said(self, what, mark, timeout=10):
        """Waits until Orca has said `what` (a part of a line, or a pattern
        a whole line matches) since `mark`; returns the index of that line
        among them."""
        def heard(said):
            return what.match(said) if isinstance(what, re.Pattern) else what in said

        def where():
            return next((i + 1 for i, said in enumerate(self.since(mark)) if heard(said)), None)
        return wait_for(f"Orca to say {what!r}", where, timeout=timeout) - 1

    def await_quiet(self, seconds=1.0, timeout=15):
        """Waits until Orca has said nothing new for `seconds`."""
        last = [self.mark(), time.monotonic()]

        def quiet():
            now = self.mark()
            if now != last[0]:
                last[:] = [now, time.monotonic()]
            return time.monotonic() - last[1] >= seconds
        wait_for("Orca to fall quiet", quiet, timeout=timeout, interval=0.1)

    ANNOUNCED = re.compile(r"^(?:notification |message: )(.*?)\.?$")

    def notifications(self, mark):
        """What was announced since `mark`, as the board said it (without
        Orca's "notification" and full stop)."""
        return [m.group(1) for m in map(self.ANNOUNCED.match, self.since(mark)) if m]

    def await_announced(self, text, mark, timeout=10):
        """Waits until `text` has been announced since `mark`; returns the
        index of that line among what was heard since."""
        return self.await_said(re.compile(rf"^(?:notification |message: ){re.escape(text)}\.?$"),
                               mark, timeout=timeout)


def score(guess, answer):
    """(hit, pair) of a guess, as the board counts them."""
    pair = sum(g == a for g, a in zip(guess, answer))
    return len(set(guess) & set(answer)) - pair, pair


# The history line of a game given up: the answer, in group 1.
ANSWER_LINE = re.compile(r"^Answer is (\d{4})$")

# Every secret the game can pick: four different digits.
ALL_GUESSES = ["".join(p) for p in itertools.permutations("0123456789", 4)]


class Solver:
    """Plays as a careful player does: each guess is one that every history
    line so far allows; it wins within nine guesses."""

    LINE = re.compile(r"^(\d{4}) (?:(\d) hit (\d) pair|BINGO!!)$")

    def __init__(self):
        self.candidates = list(ALL_GUESSES)
        self.guessed = set()

    def guess(self):
        return self.candidates[0]

    def miss(self):
        """A new guess that the lines so far rule out as the answer: one
        that cannot win."""
        allowed = set(self.candidates)
        return next(g for g in ALL_GUESSES if g not in allowed and g not in self.guessed)

    def learn(self, line):
        """Takes a history line; returns whether it won."""
        m = self.LINE.match(line)
        if not m:
            raise Failure(f"not a history line: {line!r}")
        guess, hit, pair = m.group(1), m.group(2), m.group(3)
        self.guessed.add(guess)
        if hit is None:
            return True
        self.candidates = [c for c in self.candidates if score(guess, c) == (int(hit), int(pair))]
        return False


WAYLAND_DESKTOPS = {"sway": SwayDesktop, "mutter_wayland": MutterDesktop,
                    "kwin_wayland": KwinDesktop, "kwin_wrapper": KwinWrapperDesktop}


def make(wm, layout=None):
    """The desktop to test on: an X11 window manager's (or none), or a
    Wayland compositor's (WAYLAND_DESKTOPS), with a keyboard of `layout`."""
    desktop = WAYLAND_DESKTOPS[wm]() if wm in WAYLAND_DESKTOPS else X11Desktop(wm)
    desktop.layout = layout
    return desktop


def run_checks(checks, arguments=(), setup=None, wm="openbox"):
    """What a script's main does: reads GAME, the named `arguments` and
    --wm NAME (`wm` if not given) and --layout LAYOUTS (a US keyboard if
    not given) from its command line, makes that desktop,
    and runs each check as check(desktop, *setup(desktop), GAME,
    *arguments), then exits with their verdict. `setup` starts what the
    checks share (Orca). `checks` may also be a function of the desktop
    that returns the checks for it."""
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    for name in arguments:
        parser.add_argument(name)
    parser.add_argument("--wm", default=wm)
    parser.add_argument("--layout")
    args = parser.parse_args()
    with make(args.wm, args.layout) as desktop:
        shared = setup(desktop) if setup else ()
        results = Checks(desktop)
        # TARVIK_CHECKS=name,name runs those alone, to replay one.
        only = set(filter(None, os.environ.get("TARVIK_CHECKS", "").split(",")))
        names = []
        for check in checks(desktop) if callable(checks) else checks:
            names.append(check.__name__)
            if only and check.__name__ not in only:
                continue
            results(check.__name__.replace("_", " "), check, desktop, *shared, args.game,
                    *(getattr(args, name) for name in arguments))
    # A name misspelt would run nothing and pass.
    if only - set(names):
        print(f"TARVIK_CHECKS names no check of this script: {', '.join(sorted(only - set(names)))}"
              f"; its checks are: {', '.join(names)}")
        sys.exit(2)
    results.finish()
