"""The game on native Wayland (sway, GNOME's mutter, KDE's kwin_wayland):
it starts on Qt's Wayland platform without a word on stderr, under its
application id and at its size, and leaves the focus to the compositor (exit_paths.py tries every way out there
too).

Usage: wayland.py GAME APP_ID SLOWFRAMES SLOWWAKE [--wm sway|mutter_wayland|kwin_wayland]

SLOWFRAMES, SLOWWAKE: the libraries tools/slowframes.cpp and
tools/slowwake.cpp build, preloaded to answer frames slowly and to wake Qt's
Wayland event threads slowly.
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import FACTS, Failure, Game, expect, qt_before, run_checks, wait_for  # noqa: E402
from wayland_hold import WaylandHold  # noqa: E402


# A request in WAYLAND_DEBUG's trace: the interface, its object's id (after
# "@" up to libwayland 1.22, "#" since) and the request.
TRACED = r"{}[@#]\d+\.{}"


def starts_natively_and_quietly(desktop, binary, app_id, *_):
    # What the game asks of the compositor, as Wayland's own trace shows it.
    game = desktop.start_game(binary, env={"WAYLAND_DEBUG": "client"})
    size = FACTS["board_size"]
    expect("the board's size", desktop.size(game.board_id), (size["width"], size["height"]))
    game.quit()
    trace = game.stderr()
    expect("the app id asked for", re.findall(TRACED.format(r'xdg_toplevel', r'set_app_id\("(.*?)"\)'),
                                              trace), [app_id])
    # And without the trace, nothing at all on stderr, dialogs opened and
    # closed at typing speed included.
    game = desktop.start_game(binary)
    game.await_keyboard()
    desktop.keys("alt+i", "Escape", "alt+g", "Escape", "alt+i", "Escape")
    wait_for("the dialogs to close", lambda: not game.dialogs())
    game.quit()
    expect("stderr", game.own_stderr(), "")


# The surface a request names is the one last made with that id: a surface
# destroyed gives its id back (delete_id), and libwayland hands a freed id
# to the next object made, so two dialogs one after the other may well
# share an id, never the line that made them.
MADE = re.compile(TRACED.format("wl_compositor", r"create_surface\(new id wl_surface[@#](\d+)\)"))
SHELLED = re.compile(TRACED.format("xdg_wm_base", r"get_xdg_surface\(new id xdg_surface[@#]\d+, "
                                                  r"wl_surface[@#](\d+)\)"))
ACTIVATED = re.compile(TRACED.format("xdg_activation_v1", r'activate\(".*?", wl_surface[@#](\d+)\)'))


def activations(trace):
    """The surfaces the program asked the compositor to activate, in order,
    and the surface of its first window (the board), each as its id and
    the trace's line that made it (None if no line did)."""
    made = {}
    activated, board = [], None
    for number, line in enumerate(trace.splitlines(), 1):
        if m := MADE.search(line):
            made[m.group(1)] = number
        elif m := SHELLED.search(line):
            if board is None:
                board = (m.group(1), made.get(m.group(1)))
        elif m := ACTIVATED.search(line):
            activated.append((m.group(1), made.get(m.group(1))))
    return activated, board


def unwanted_activations(trace):
    """What the trace shows the program asking to activate beyond one
    request for each dialog shown, said for a failure; None if nothing."""
    activated, board = activations(trace)
    if board is None:
        return "no board surface in the trace"
    # Qt 6.11 asks for the board's activation once, as it first shows it,
    # before anything else; no move of the focus.
    if activated[:1] == [board]:
        activated = activated[1:]
    if board in activated or len(activated) != len(set(activated)) or len(activated) > 2:
        def named(surface):
            return f"{surface[0]} (made on line {surface[1]})"
        return (f"activation requests for surfaces {', '.join(map(named, activated))} "
                f"(the board's is {named(board)}); wanted at most one for each dialog shown")
    return None


def the_focus_is_left_to_the_compositor(desktop, binary, app_id, *_):
    # Access keys move the focus inside a window, and dialogs move it
    # between windows; the compositor is asked to activate none of them
    # (such requests, from Qt 6.4 at each move of the focus, crashed the
    # game for a window on its way out). Qt 6.5 and later ask once for a
    # dialog as it is shown, with a token from the window that opened it,
    # and 6.11 once for the board as it first shows it: that much, and no
    # more, is the compositor's to grant.
    game = desktop.start_game(binary, env={"WAYLAND_DEBUG": "client"})
    game.await_keyboard()
    for opener in ("alt+i", "alt+g"):
        desktop.keys("1", "alt+d", opener)
        wait_for(f"the dialog of {opener}", game.dialogs)
        desktop.keys("Escape")
        wait_for("the dialog to close", lambda: not game.dialogs())
        game.await_keyboard()
    game.quit()
    trace = game.stderr()
    if qt_before(6, 5):
        expect("activation requests", re.findall(
            TRACED.format("xdg_activation_v1", r"(?:get_activation_token|activate)\("), trace), [])
        return
    if fault := unwanted_activations(trace):
        raise Failure(fault)


def the_compositor_sees_the_app_id_and_no_about_title(desktop, binary, app_id, *_):
    game = desktop.start_game(binary)
    window = desktop.window(game.board_id)
    expect("the app id", window.get("app_id"), app_id)
    expect("not through XWayland", window.get("shell"), "xdg_shell")
    # The About box has no title (no more than a space), not the program's name.
    desktop.keys("alt+i")
    about = wait_for("the About box", lambda: desktop.other_windows(game))
    expect("the About box's title", desktop.window(about[0]).get("name").strip(), "")
    desktop.keys("Escape")
    wait_for("the About box to close", lambda: not game.dialogs())
    # And it goes from the screen, not only from the screen reader's list.
    wait_for("the About box to leave the screen", lambda: desktop.window(about[0]) is None,
             timeout=2)
    game.quit()


def a_dialog_closes_as_its_last_frame_is_answered(desktop, binary, app_id, slowframes, *_):
    # Qt 6.4's frame thread frees a frame callback as it answers it, and
    # taking the window off the screen frees it too: a dialog closed just as
    # the compositor answers its last frame was freed twice (libwayland
    # aborts). On a busy machine that moment is a few microseconds long;
    # with each answer held back, it is long enough to close the About box
    # inside it, in one of the pauses if not in another.
    game = desktop.start_game(binary, env={"LD_PRELOAD": slowframes})
    game.await_keyboard()
    for pause in (0.05, 0.2, 0.35, 0.5, 0.65):
        desktop.keys("alt+i")
        wait_for("the About box", game.dialogs)
        time.sleep(pause)
        desktop.keys("Escape")
        wait_for("the About box to close", lambda: not game.dialogs())
        game.await_keyboard()
    game.quit()


def the_game_ends_with_qts_event_threads_slow_to_wake(desktop, binary, app_id, slowframes,
                                                      slowwake):
    # Qt 6.8 stops its Wayland event thread at the end by waking it; woken
    # just after the GUI thread had prepared a read for it, it left that
    # read pending, and Qt's teardown then waited for it for ever (once in
    # some thousand ends). Each wake held back, it meets that at every end
    # that tears Qt down; the game must end all the same, by each way out.
    def press_exit(game):
        game.press(game.board, "Exit")
        game.expect_exit()
    for way_out, end in (("Alt+E", Game.quit), ("the close box", Game.close),
                         ("a screen reader's press of Exit", press_exit)):
        game = desktop.start_game(binary, env={"LD_PRELOAD": slowwake})
        game.await_keyboard()
        desktop.keys("alt+i")
        wait_for("the About box", game.dialogs)
        desktop.keys("Escape")
        wait_for("the About box to close", lambda: not game.dialogs())
        game.await_keyboard()
        try:
            end(game)
        except Failure as e:
            raise Failure(f"by {way_out}: {e}")


def a_key_sent_to_a_dialog_gone_reaches_the_board(desktop, binary, *_):
    # A compositor sends a key to the surface it last gave the keyboard. The
    # game destroys a dialog's surface as the dialog closes, and until the
    # compositor has read that (a moment, or longer on a busy machine), a
    # key typed next still goes to the dialog; Qt drops a key for a surface
    # it has destroyed. Here the compositor reads nothing of the game's
    # from the Esc on, so the 4 typed after it is sent to the About box
    # gone, and must reach the board.
    hold = WaylandHold(desktop.env["WAYLAND_DISPLAY"], os.path.join(desktop.workdir, "held"))
    try:
        game = desktop.start_game(binary, env={"WAYLAND_DISPLAY": hold.path},
                                  display_pid=os.getpid())
        game.await_keyboard()
        desktop.keys("alt+i")
        about = wait_for("the About box", game.dialogs)[0]
        wait_for("the About box to have the keyboard", lambda: game.is_active(about))
        hold.hold()
        desktop.keys("Escape")
        wait_for("the About box to close", lambda: not game.dialogs())
        if not hold.held_requests():
            raise Failure("the game closed the About box and asked the compositor nothing")
        desktop.keys("4")
        try:
            wait_for("the 4 in the first box", lambda: game.boxes() == "4___", timeout=3)
        except Failure as e:
            raise Failure(f"{e}: the boxes show {game.boxes()!r}")
        finally:
            hold.release()
        game.quit()
        # Nor does Qt see the keyboard come twice, or go from where it is not.
        expect("stderr", game.own_stderr(), "")
    finally:
        hold.close()


def a_close_read_with_a_dialogs_esc_acts_after_it(desktop, binary, *_):
    # Alt+I, Esc and the compositor's close (Alt+F4) typed with no pause:
    # the game may read the Esc and the close in one go, and Qt 6.4's client
    # hands the close on at once, ahead of the Esc, with the About box still
    # open. Here the compositor's events wait from the Esc until it has sent
    # its close, then reach the game at once. The close is sent to the board
    # where the compositor has not seen the About box yet (the game's
    # requests held from before Alt+I), and to the box where it has.
    for aimed in ("the board", "the About box"):
        hold = WaylandHold(desktop.env["WAYLAND_DISPLAY"], os.path.join(desktop.workdir, "held"))
        try:
            game = desktop.start_game(binary, env={"WAYLAND_DISPLAY": hold.path},
                                      display_pid=os.getpid())
            game.await_keyboard()
            if aimed == "the board":
                hold.hold()
            desktop.keys("alt+i")
            about = wait_for("the About box", game.dialogs)[0]
            if aimed == "the About box":
                wait_for("the About box to have the keyboard", lambda: game.is_active(about))
            hold.hold_events()
            desktop.keys("Escape", "alt+F4", delay_ms=0)
            try:
                wait_for("the compositor's close among its events held", hold.held_closes)
            except Failure as e:
                raise Failure(f"{e}: {desktop.wm} sent none for Alt+F4")
            # The game's requests go on first, while it waits for events:
            # what the compositor answers them with comes after its close.
            hold.release()
            hold.release_events()
            game.expect_exit()
            expect("stderr", game.own_stderr(), "")
        except Failure as e:
            raise Failure(f"the close sent to {aimed}: {e}")
        finally:
            hold.close()


def checks(desktop):
    # Where the compositor has a window list to ask (sway's), what it was
    # told is checked there too.
    if desktop.window_list:
        return [starts_natively_and_quietly, the_focus_is_left_to_the_compositor,
                a_dialog_closes_as_its_last_frame_is_answered,
                the_game_ends_with_qts_event_threads_slow_to_wake,
                a_key_sent_to_a_dialog_gone_reaches_the_board,
                a_close_read_with_a_dialogs_esc_acts_after_it,
                the_compositor_sees_the_app_id_and_no_about_title]
    return [starts_natively_and_quietly, the_focus_is_left_to_the_compositor,
            a_dialog_closes_as_its_last_frame_is_answered,
            the_game_ends_with_qts_event_threads_slow_to_wake,
            a_key_sent_to_a_dialog_gone_reaches_the_board,
            a_close_read_with_a_dialogs_esc_acts_after_it]


if __name__ == "__main__":
    run_checks(checks, arguments=("app_id", "slowframes", "slowwake"), wm="sway")
