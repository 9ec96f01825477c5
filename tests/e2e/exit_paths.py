"""Every way out of the game ends the process with status 0: Alt+E, the
Exit button, the window manager's close box, the give-up dialog's Exit and
an outcome dialog's Exit after twenty guesses, both by Tab and Space,
Alt+E after the About box closed by Esc, and the window manager's close
(Alt+F4) typed right after that Esc: on X11 once the box has the keyboard,
on Wayland in one burst with the keys that open and close it.

Usage: exit_paths.py GAME [--wm NAME]
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import TITLES, Failure, expect, need, run_checks, wait_for  # noqa: E402

TWENTY_GUESSES = ("1234 5678 9012 3456 7890 2345 6789 0123 4567 8901 "
                  "1357 2468 3579 4680 5791 6802 7913 8024 9135 0246").split()

def alt_e(desktop, binary):
    desktop.start_game(binary).quit()


def exit_button(desktop, binary):
    game = desktop.start_game(binary)
    game.await_keyboard()
    if not desktop.pointer:  # no pointer to move there: a screen reader's press
        game.press(game.board, "Exit")
    else:
        desktop.click(game.board_id, *game.centre(game.board, "Exit"))
    game.expect_exit()


def close_box(desktop, binary):
    desktop.start_game(binary).close()


def give_up_dialogs_exit(desktop, binary):
    game = desktop.start_game(binary)
    game.await_keyboard()
    desktop.keys("alt+g")
    wait_for("the give-up dialog", lambda: game.window(TITLES["tarvikgvup"]))
    desktop.keys("Tab", "space")
    game.expect_exit()


def outcome_dialogs_exit_after_twenty_guesses(desktop, binary):
    game = desktop.start_game(binary)
    game.await_keyboard()
    # The lost dialog, or the win dialog if one of them is the answer.
    desktop.type("".join(TWENTY_GUESSES), delay_ms=5)
    wait_for("an outcome dialog", lambda: game.window(TITLES["tarviklost"])
             or game.window(TITLES["tarvikwin"]), timeout=20)
    desktop.keys("Tab", "space")
    game.expect_exit()


def about_box_then_alt_e(desktop, binary):
    game = desktop.start_game(binary)
    game.await_keyboard()
    expect("windows before the About box", desktop.other_windows(game), [])
    desktop.keys("alt+i")
    wait_for("the About box", lambda: desktop.other_windows(game))
    desktop.keys("Escape")
    wait_for("the About box to close", lambda: not game.dialogs())
    expect("still running", game.process.poll(), None)
    game.quit()


def alt_f4_right_after_a_dialog_closes_the_board(desktop, binary):
    """The window manager's close typed right after the Esc that closed the
    About box: the manager may still hold the box active and send its close
    there, and the player meant the board. Five times, each a new game."""
    for n in range(5):
        game = desktop.start_game(binary)
        game.await_keyboard()
        desktop.keys("alt+i")
        about = wait_for("the About box", lambda: game.window("About Tarvik"))
        wait_for("the About box to have the keyboard", lambda: game.is_active(about))
        desktop.keys("Escape", "alt+F4", delay_ms=0)
        try:
            game.expect_exit()
        except Failure as e:
            raise Failure(f"game {n + 1}: {e}")


# In the game's Wayland trace (WAYLAND_DEBUG), object ids after "@" up to
# libwayland 1.22, "#" since: a line of the trace, a close the game got, and
# one libwayland dropped as sent to an object the game had destroyed.
# A line of libwayland's trace: "[ 1234.567]" before libwayland 1.24,
# "[12:34:56.789012]" (the time of day) from then on.
TRACE_LINE = re.compile(r"^\[\s*[\d:]+\.\d+\]")
CLOSE_GOT = re.compile(r"^\[[^]]*\]\s+(?:\{[^}]*\}\s+)?xdg_toplevel[@#]\d+\.close\(\)\s*$", re.M)
CLOSE_DROPPED = re.compile(r"discarded (?:xdg_toplevel[@#]\d+\.close\(\)|"
                           r"\[unknown\][@#]\d+\.\[event 1\]\(0 fd, 8 byte\))")


def a_close_typed_with_a_dialogs_keys_ends_the_game(desktop, binary):
    """Alt+I, Esc and the compositor's close (Alt+F4) with no pause: the
    close was typed after the Esc, and must act after it, when no dialog is
    open, however the game reads the two (Qt 6.4 handled a close read with
    the Esc at once, ahead of it, under the About box, and the game went
    on). Ten games, each a new one, that got the close.

    A close never reaches the game where the compositor sent it to the
    About box after the game had destroyed it (libwayland drops it), or
    sent none (KWin, now and then): the game's trace tells those apart, and
    another game is played in place of such a one."""
    got = 0
    for n in range(1, 21):
        game = desktop.start_game(binary, env={"WAYLAND_DEBUG": "client"})
        game.await_keyboard()
        desktop.keys("alt+i", "Escape", "alt+F4", delay_ms=0)
        if game.wait_exit() is None and not CLOSE_GOT.search(game.stderr()):
            why = ("libwayland dropped it, sent to the About box the game had destroyed"
                   if CLOSE_DROPPED.search(game.stderr()) else f"{desktop.wm} sent none")
            print(f"note: game {n} got no close ({why}); another is played", flush=True)
            game.process.kill()
            game.process.wait()
            continue
        try:
            game.expect_exit()
            expect("stderr, the trace aside",
                   [line for line in game.own_stderr().splitlines() if not TRACE_LINE.match(line)],
                   [])
        except Failure as e:
            raise Failure(f"game {n}, which got the close: {e}")
        got += 1
        if got == 10:
            return
    raise Failure(f"only {got} of 20 games got the compositor's close: {desktop.wm} sent it "
                  "to a window the game had destroyed, or none")


def a_stuck_teardown_still_ends(desktop, binary):
    """Qt's Wayland client may hang for ever as it tears itself down after
    the event loop (6.4 and 6.8 each in a way of its own: its display's
    event thread or frame-callback thread waiting on a read never done):
    the game still ends, with 0, and at once. The hang is made here by a
    debugger holding the main thread 20 s where both were seen, in the
    display's destructor (wayland.py makes 6.8's own happen)."""
    need("gdb")
    # The debugger holds the game under ptrace, where a sanitized build's
    # leak check at the end cannot run.
    asan = desktop.env.get("ASAN_OPTIONS")
    game = desktop.start_game(binary, env={"ASAN_OPTIONS": f"{asan}:detect_leaks=0"} if asan else {})
    game.await_keyboard()
    script = os.path.join(desktop.workdir, "stall.gdb")
    with open(script, "w") as f:
        f.write("set breakpoint pending on\n"
                "break QtWaylandClient::QWaylandDisplay::~QWaylandDisplay\n"
                "commands\ncall (unsigned int) sleep(20)\ncontinue\nend\n"
                "continue\n")
    log = os.path.join(desktop.workdir, "stall.log")
    with open(log, "w") as out:
        gdb = subprocess.Popen(["gdb", "-p", str(game.process.pid), "-batch", "-x", script],
                               stdout=out, stderr=subprocess.STDOUT)
    try:
        # The breakpoint is set once gdb says where; it lets the game go on
        # at once after.
        def breakpoint_set():
            if gdb.poll() is not None:
                raise Failure(f"gdb ended: {open(log).read()[-800:]!r}")
            return "Breakpoint 1 at" in open(log).read()
        wait_for("gdb's breakpoint", breakpoint_set, timeout=60)
        game.quit()
    finally:
        gdb.kill()
        gdb.wait()


def checks(desktop):
    found = [alt_e, exit_button, close_box, give_up_dialogs_exit,
             outcome_dialogs_exit_after_twenty_guesses, about_box_then_alt_e]
    if desktop.wayland:
        found += [a_close_typed_with_a_dialogs_keys_ends_the_game, a_stuck_teardown_still_ends]
    if not desktop.wayland:  # where the compositor's close goes is its own choice
        found.append(alt_f4_right_after_a_dialog_closes_the_board)
    return found


def main():
    run_checks(checks)


if __name__ == "__main__":
    main()
