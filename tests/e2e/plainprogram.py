"""Following the plain Qt program the reproducers run
(tests/tools/plainboard.cpp --echo), by what it writes on stdout."""

import selectors
import subprocess
import time

from desktop import Failure


class Echo:
    """What the plain program writes on stdout, line by line."""

    def __init__(self, process):
        self.process = process
        self.selector = selectors.DefaultSelector()
        self.selector.register(process.stdout, selectors.EVENT_READ)
        self.seen = []

    def wait(self, wanted, timeout):
        """True once a line `wanted` comes, false if none in `timeout` s;
        the lines read on the way are kept in `seen`."""
        end = time.monotonic() + timeout
        while (left := end - time.monotonic()) > 0:
            if not self.selector.select(left):
                break
            line = self.process.stdout.readline()
            if not line:
                raise Failure(f"the plain Qt program ended (status {self.process.wait()})")
            self.seen.append(line.strip())
            if line.strip() == wanted:
                return True
        return False


def start(desktop, plain, *options, **spawn):
    """The plain program started with `options` on native Wayland, its
    window active; its process and what it writes."""
    process = desktop.spawn([plain, "--silent", "--echo", *options], stdout=subprocess.PIPE,
                            text=True, **spawn)
    echo = Echo(process)
    if not echo.wait("platform wayland", 30):
        raise Failure(f"the plain Qt program is not on native Wayland: {echo.seen}")
    if not echo.wait("active Plain board", 30):
        raise Failure("the plain Qt program's window was never made active")
    return process, echo
