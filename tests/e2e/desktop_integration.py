"""The game among a desktop's other programs: its windows' X11 class is the
one its desktop entry names, the board has its icon, its dialogs stay out of the taskbar and the
pager, the About box shows no title, no window offers to maximize (nor a
dialog to minimize), and the command line changes nothing, Qt's own options
included.

Usage: desktop_integration.py GAME DESKTOP_ENTRY [--wm NAME]
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import BOARD_TITLE, Failure, expect, run_checks, wait_for  # noqa: E402


def prop(desktop, window, name):
    out = desktop.run(["xprop", "-id", window, name]).stdout
    return out.split("=", 1)[1].strip() if "=" in out else ""


def class_matches_the_desktop_entry(desktop, binary, entry):
    wanted = re.search(r"^StartupWMClass=(.*)$", open(entry).read(), re.M)
    if not wanted:
        raise Failure(f"{entry} has no StartupWMClass")
    game = desktop.start_game(binary)
    # WM_CLASS is "instance", "class": the class is what docks match.
    cls = prop(desktop, game.board_id, "WM_CLASS").split(",")[-1].strip().strip('"')
    expect("the board's X11 class", cls, wanted.group(1))
    # The icon docks and title bars show, set once the board is up.
    wait_for("the board's icon",
             lambda: "Icon (32 x 32)" in prop(desktop, game.board_id, "_NET_WM_ICON"))
    game.quit()


def dialogs_stay_out_of_the_taskbar(desktop, binary, entry):
    game = desktop.start_game(binary)
    game.await_keyboard()
    for opener, closer in (("alt+g", "Escape"), ("alt+i", "Escape")):
        desktop.keys(opener)
        window = wait_for("the dialog's window", lambda: desktop.other_windows(game))[0]
        states = prop(desktop, window, "_NET_WM_STATE")
        for state in ("_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"):
            if state not in states:
                raise Failure(f"the dialog of {opener} lacks {state}: {states!r}")
        if opener == "alt+i":
            expect("the About box's title", prop(desktop, window, "_NET_WM_NAME"), "")
        desktop.keys(closer)
        wait_for("the dialog to close", lambda: not game.dialogs())
    expect("the board in the taskbar",
           "SKIP_TASKBAR" in prop(desktop, game.board_id, "_NET_WM_STATE"), False)
    game.quit()


# Bits of _MOTIF_WM_HINTS (flags, functions, decorations): what the window
# offers, as window managers read it.
MWM_FUNC = {"minimize": 1 << 3, "maximize": 1 << 4}
MWM_DECOR = {"minimize": 1 << 5, "maximize": 1 << 6}
# Window managers whose allowed actions follow those hints; openbox, by its
# own rule, keeps every button a window's type allows.
HONOUR_MOTIF = ("xfwm4", "mutter", "kwin_x11", "icewm")


def no_window_offers_to_maximize(desktop, binary, entry):
    """No window offers maximize, and a dialog nothing but close: the
    windows cannot be resized, and a dialog is not a window of its own to
    minimize."""
    game = desktop.start_game(binary)
    game.await_keyboard()

    def check(what, window, refused):
        flags, functions, decorations = (int(v, 0) for v in prop(
            desktop, window, "_MOTIF_WM_HINTS").split(",")[:3])
        for name in refused:
            if functions & MWM_FUNC[name] or decorations & MWM_DECOR[name]:
                raise Failure(f"{what} offers to {name}: {functions:#x}, {decorations:#x}")
        if desktop.wm in HONOUR_MOTIF:
            allowed = prop(desktop, window, "_NET_WM_ALLOWED_ACTIONS")
            for name in refused:
                if f"_NET_WM_ACTION_{name.upper()}" in allowed:
                    raise Failure(f"{desktop.wm} lets {what} {name}: {allowed}")
    check("the board", game.board_id, ["maximize"])
    for opener in ("alt+g", "alt+i"):
        desktop.keys(opener)
        window = wait_for("the dialog's window", lambda: desktop.other_windows(game))[0]
        if desktop.wm in HONOUR_MOTIF:  # set once the window manager manages it
            wait_for("its allowed actions", lambda: prop(desktop, window, "_NET_WM_ALLOWED_ACTIONS"))
        check(f"the dialog of {opener}", window, ["minimize", "maximize"])
        desktop.keys("Escape")
        wait_for("the dialog to close", lambda: not game.dialogs())
    game.quit()


def the_command_line_changes_nothing(desktop, binary, entry):
    game = desktop.start_game(binary, args=["-qwindowtitle", "Other", "-reverse",
                                            "-platform", "offscreen", "--help", "extra"])
    expect("the board's title", game.board.name, BOARD_TITLE)
    # Not mirrored: Give up sits right of the keypad's 7, as laid out.
    seven = game.control(game.board, "7").queryComponent().getExtents(0)
    give_up = game.control(game.board, "Give up").queryComponent().getExtents(0)
    expect("Give up right of 7", give_up.x > seven.x, True)
    expect("nothing on stderr", game.own_stderr(), "")
    game.quit()


def main():
    run_checks((class_matches_the_desktop_entry, dialogs_stay_out_of_the_taskbar,
                no_window_offers_to_maximize, the_command_line_changes_nothing),
               arguments=("entry",))


if __name__ == "__main__":
    main()
