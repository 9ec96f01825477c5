"""The harness's keyboard layouts on X11, as a Russian or Greek player has
them: a layout set on an X server with no other client holds, and a key
pressed by its key code gives what the layout has on that physical key.

Usage: x11_layouts.py
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import Checks, Failure, X11Desktop, need, wait_for  # noqa: E402


def the_g_key_gives_the_layouts_letter(desktop):
    """Each layout set with nothing else on the display, where Xvfb's reset
    at its last client's exit would take it back; xev starts after it, and
    reads the G key (code 42) from the root window, which has the keyboard
    with no window manager."""
    for layout, keysym in (("ru,us", "Cyrillic_pe"), ("gr,us", "Greek_gamma"),
                           ("ru", "Cyrillic_pe"), ("us", "g")):
        desktop.set_layout(layout)
        log = os.path.join(desktop.workdir, f"xev-{layout}.txt")
        xev = desktop.spawn(["xev", "-root", "-event", "keyboard"], stdout=open(log, "w"))
        try:
            # xev says nothing when it is ready: keys go until one comes.
            def pressed():
                desktop.key_codes("42")
                return re.findall(r"keycode (\d+) \(keysym 0x[0-9a-f]+, (\w+)\)", open(log).read())
            seen = wait_for(f"xev to see the G key under {layout}", pressed)
            if seen[0] != ("42", keysym):
                raise Failure(f"under {layout} the G key gave {seen[0]}, wanted ('42', {keysym!r})")
        finally:
            xev.terminate()
            xev.wait()


def main():
    need("Xvfb", "setxkbmap", "xkbcomp", "xev")
    with X11Desktop("none", accessibility=False) as desktop:
        checks = Checks(desktop)
        checks("the G key gives the layout's letter", the_g_key_gives_the_layouts_letter, desktop)
    checks.finish()


if __name__ == "__main__":
    main()
