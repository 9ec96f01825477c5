"""The keys the tests type, by the names xdotool gives them ("Escape",
"alt", "5"): their Linux key codes, for the Wayland keyboards and for X11
under a layout of the test's (X's codes are these plus 8), and their X
keysyms, for mutter's remote desktop.
"""

from .checks import Failure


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


# X keysyms of the keys the tests type, for compositors that take keysyms.
KEYSYMS = {"Escape": 0xff1b, "Return": 0xff0d, "Tab": 0xff09, "BackSpace": 0xff08,
           "space": 0x20, "alt": 0xffe9, "shift": 0xffe1, "ctrl": 0xffe3, "F4": 0xffc1,
           "KP_Home": 0xff95, "KP_Up": 0xff97, "KP_Page_Up": 0xff9a, "KP_Enter": 0xff8d,
           "Up": 0xff52, "Down": 0xff54, "Page_Up": 0xff55, "Page_Down": 0xff56,
           "Home": 0xff50, "End": 0xff57}
