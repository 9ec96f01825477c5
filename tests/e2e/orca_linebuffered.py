"""Runs Orca as the tests need it: its debug log written line by line as
it speaks, where Python would write it in blocks and fully only as Orca
exits; and one Orca for each session, where Orca allows one for each user
(it looks for others with pgrep), so that tests on desktops of their own
can each have theirs. Start it in a session of its own.

Usage: orca_linebuffered.py ORCA-ARGUMENTS...
"""

import builtins
import os
import runpy
import subprocess
import sys

_open = builtins.open


def line_buffered_open(file, mode="r", buffering=-1, *args, **kwargs):
    if "w" in mode and "b" not in mode and buffering == -1:
        buffering = 1
    return _open(file, mode, buffering, *args, **kwargs)


builtins.open = line_buffered_open

_popen = subprocess.Popen


class SessionPopen(_popen):
    """Orca's look for other Orcas, confined to this session: a command line
    (Orca 43 and 48) or a list of arguments (Orca 51)."""

    def __init__(self, args, *rest, **kwargs):
        if isinstance(args, str) and args.startswith("pgrep ") and args.endswith(" -x orca"):
            args += f" -s {os.getsid(0)}"
        elif (isinstance(args, (list, tuple)) and args[:1] == ["pgrep"]
              and list(args[-2:]) == ["-x", "orca"]):
            args = [*args, "-s", str(os.getsid(0))]
        super().__init__(args, *rest, **kwargs)


subprocess.Popen = SessionPopen
sys.argv = ["orca", *sys.argv[1:]]
runpy.run_path("/usr/bin/orca", run_name="__main__")
