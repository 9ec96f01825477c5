"""Start-up time to the first map and resident memory once shown, for the
game and for three plain Qt windows (an empty one, one with a line of text
in the Japanese face, and one that draws the board's captions in the same
faces), interleaved on a private X server with no window manager; then the
cost of key handling.

Usage: bench/run.py BUILD_DIR [RUNS]
"""

import os
import statistics
import subprocess
import sys

build = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
os.environ.setdefault("TARVIK_FACTS", os.path.join(build, "tests", "facts.json"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import X11Desktop  # noqa: E402

PROGRAMS = ("app/tarvik", "bench/reference", "bench/reference_label", "bench/reference_board")


def firstmap(desktop, program):
    """(microseconds to the first map, kB resident), from bench/firstmap."""
    out = subprocess.run([os.path.join(build, "bench", "firstmap"), os.path.join(build, program)],
                         env=desktop.env, check=True, stdout=subprocess.PIPE, text=True).stdout
    time_us, memory_kb = out.split()[:2]
    return int(time_us), int(memory_kb)


# Accessibility off, as on most desktops: nothing registers on a bus.
with X11Desktop("none", accessibility=False) as desktop:
    # One warm-up each, so all find the libraries and fonts in the page cache.
    for p in PROGRAMS:
        firstmap(desktop, p)
    results = {p: [] for p in PROGRAMS}
    for _ in range(runs):
        for p in PROGRAMS:
            results[p].append(firstmap(desktop, p))

time_of = {p: statistics.median(t for t, _ in r) for p, r in results.items()}
memory_of = {p: statistics.median(m for _, m in r) for p, r in results.items()}
print(f"start-up to first map, median of {runs} interleaved runs each, {os.cpu_count()} cores:")
for p in PROGRAMS:
    print(f"  {os.path.basename(p):<16} {time_of[p] / 1000:7.1f} ms {memory_of[p]:8.0f} kB resident")
for ref in PROGRAMS[1:]:
    print(f"  tarvik / {os.path.basename(ref):<15} time {time_of[PROGRAMS[0]] / time_of[ref]:.2f}, "
          f"memory {memory_of[PROGRAMS[0]] / memory_of[ref]:.2f}")

print("key handling (offscreen):", flush=True)
bench = subprocess.run([os.path.join(build, "bench", "keys_bench"), "-minimumtotal", "300",
                        "-median", "5"], env=dict(desktop.env, QT_QPA_PLATFORM="offscreen"),
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
lines = bench.splitlines()
for i, line in enumerate(lines):
    if line.startswith("RESULT"):
        print("  " + line)
        if i + 1 < len(lines):
            print("  " + lines[i + 1])
