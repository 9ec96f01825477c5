"""What every desktop has, whichever its window system: the processes it
started (ended by their ids as it closes), the player's environment kept
from them, the accessibility bus and its registry, and the game on it
(Game), read as a screen reader reads it. And what the build says of the
program (FACTS), read once, as this module is first imported.
"""

import fnmatch
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile

from .checks import _GONE, CommandFailed, Failure, need, skip, wait_for


try:
    import pyatspi
except ImportError:
    pyatspi = None  # a desktop with accessibility skips, saying why


# The scripts' folder, one above this package: the player's environment
# is read from beside it, and the harness's helper programs are in it.
HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def player_environment():
    """The patterns of ../../player-environment.txt, one a line."""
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


def bus_daemon(connection, method, *args):
    """Asks the D-Bus daemon of `connection` (a Gio connection)."""
    from gi.repository import GLib, Gio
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


class Game:
    def __init__(self, desktop, binary, args, env, display_pid=None):
        self.desktop = desktop
        desktop.game_binary = binary
        environment = dict(desktop.env, **env)
        if "ASAN_OPTIONS" in environment:
            # The game's allocations traced through every library, those
            # built without frame pointers too, so that a leak a system
            # library keeps is named by that library (../../lsan.supp).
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
