"""What a check is made of, whatever the desktop: the failure it reports,
the skip for a tool that is missing (need, skip), the wait for a game that
lags (wait_for), and the verdict of a script's checks together (Checks).

Importing it sets sys.excepthook, so that a Skipped raised outside any
check skips the whole script with CTest's status; it is imported before
anything that may skip, the build's facts included.
"""

import shutil
import sys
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
    from gi.repository import GLib
    # An object that went away on the bus while it was being read.
    _GONE = (GLib.Error,)
except ImportError:
    _GONE = ()


class Failure(Exception):
    pass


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


def need(*tools):
    """Skips the test, saying which, unless every tool is installed."""
    for tool in tools:
        if not shutil.which(tool):
            skip(f"no {tool}")


def expect(what, actual, wanted):
    if actual != wanted:
        raise Failure(f"{what}: {actual!r}, wanted {wanted!r}")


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
