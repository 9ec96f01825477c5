"""Runs Orca with its debug log written line by line as it speaks, where
Python would write it in blocks and fully only as Orca exits.

Usage: orca_linebuffered.py ORCA-ARGUMENTS...
"""

import builtins
import runpy
import sys

_open = builtins.open


def line_buffered_open(file, mode="r", buffering=-1, *args, **kwargs):
    if "w" in mode and "b" not in mode and buffering == -1:
        buffering = 1
    return _open(file, mode, buffering, *args, **kwargs)


builtins.open = line_buffered_open
sys.argv = ["orca", *sys.argv[1:]]
runpy.run_path("/usr/bin/orca", run_name="__main__")
