"""Orca, the screen reader, beside the game on any desktop (ScreenReader):
what it says and shows on its braille line, read from its log."""

import os
import re
import signal
import time

from .base import HERE, listens
from .checks import Failure, need, wait_for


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
        wrapper = os.path.join(HERE, "orca_linebuffered.py")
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
