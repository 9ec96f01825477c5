"""Following the plain Qt program the reproducers run
(tests/tools/plainboard.cpp --echo), by what it writes on stdout."""

import selectors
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
