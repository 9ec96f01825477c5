"""What a screen reader finds on the accessibility bus: the board a frame,
each dialog a modal dialog whose first line says what it shows (the answer
digits left to right), the About box named, the lost dialog's labels in
reading order, a dialog's opening and closing told once, and no closed
window.

Usage: screen_reader.py GAME [--wm NAME]
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import TITLES, Failure, expect, pyatspi, run_checks, wait_for  # noqa: E402


def spaced(answer):
    return " ".join(answer)


def windows_say_what_they_are(desktop, binary):
    game = desktop.start_game(binary)
    expect("the board's role", game.board.getRoleName(), "frame")
    game.await_keyboard()
    desktop.keys("alt+g")
    dialog = wait_for("the give-up dialog", lambda: (game.dialogs() or [None])[0])
    # Each key below is typed once the window it is for has the keyboard, as
    # a player who waits for it; keys typed sooner are the input order
    # checks' own.
    expect("its role", dialog.getRoleName(), "dialog")
    expect("modal", dialog.getState().contains(pyatspi.STATE_MODAL), True)
    # The same answer as the board's line, in the line read first.
    answer = game.line(0)[len("Answer is "):]
    expect("what it says", dialog[0].name, "Give Up. Answer is " + spaced(answer))
    wait_for("the give-up dialog to have the keyboard", lambda: game.is_active(dialog))
    desktop.keys("Escape")
    wait_for("the dialog to close", lambda: not game.dialogs())
    game.await_off_screen(dialog)
    game.await_keyboard()
    desktop.keys("alt+i")
    about = wait_for("the About box", lambda: (game.dialogs() or [None])[0])
    expect("the About box's name", about.name, "About Tarvik")
    wait_for("the About box to have the keyboard", lambda: game.is_active(about))
    desktop.keys("Escape")
    wait_for("the About box to close", lambda: not game.dialogs())
    game.await_off_screen(about)
    answer = game.lose()
    lost = game.dialogs()[0]
    expect("its name", lost.name, TITLES["tarviklost"])
    expect("what it says", lost[0].name,
           f"{game.line(19)}. You Lost. Answer is {spaced(answer)}")
    shown = [(c.getRoleName(), c.name) for c in lost
             if c is not None and c.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_IMAGE)]
    expect("what it shows, in reading order", shown[1:],
           [("label", "You Lost"), ("image", "( ; _ ; )"), ("label", "Answer is"),
            *(("label", d) for d in answer)])
    wait_for("the lost dialog to have the keyboard", lambda: game.is_active(lost))
    desktop.keys("Escape")
    wait_for("the dialog to close", lambda: not game.dialogs())
    game.quit()


def everything(acc):
    yield acc
    for child in acc:
        if child is not None:
            yield from everything(child)


def events_while(kinds, action, settle=1.0, told=None, since=None):
    """What a screen reader listening for these events hears while
    `action` runs, in order: as told(event) says it, or as text, each
    event's type, source and data (None: not heard). Events the program
    sent before `since` (a call that asks the program something) answered
    are not heard: they may still be waiting here, undelivered."""
    from gi.repository import GLib
    heard = []
    told = told or (lambda event: f"{event.type} {event.source.name!r} {event.any_data!r}")
    context = GLib.MainContext.default()

    def listener(event):
        if (said := told(event)) is not None:
            heard.append(said)
    for kind in kinds:
        pyatspi.Registry.registerEventListener(listener, kind)
    try:
        if since:
            since()
            while context.pending():
                context.iteration(False)
            heard.clear()
        action()
        deadline = time.monotonic() + settle
        while time.monotonic() < deadline:
            while context.pending():
                context.iteration(False)
            time.sleep(0.02)
    finally:
        for kind in kinds:
            pyatspi.Registry.deregisterEventListener(listener, kind)
    return heard


def windows_and_focus_while(window, action):
    """The activations and focus moves a screen reader is told of while
    `action` runs: ("activate", window), ("deactivate", window), ("focus",
    control), in order; not those the game told before (its start's, on a
    busy machine). They are heard from once Qt has made `window` active,
    as the answers that order them say: a control in it has the focus. Its
    own state says active as soon as the window system has said so, which
    on Wayland may be before Qt has taken that in and told of it (under the
    sanitizers, one game in twenty-four)."""
    def active():
        window.clear_cache()
        return window.getState().contains(pyatspi.STATE_ACTIVE) and any(
            c.getState().contains(pyatspi.STATE_FOCUSED) for c in everything(window))

    def told(event):
        kind = event.type.split(":")[-1]
        if kind == "focused":
            return ("focus", event.source.name) if event.detail1 else None
        return (kind, event.source.name)
    return events_while(["window:activate", "window:deactivate", "object:state-changed:focused"],
                        action, told=told,
                        since=lambda: wait_for(f"{window.name!r} active", active))


def told_in_turn(heard, active):
    """Follows what `heard` told of the windows, from the window `active`:
    no window said to be activated while it already was (Qt's own second
    word of an activation), nor a focus in a window that is not the active
    one. Returns the window active at the end, and the focus moves."""
    focus = []
    for kind, name in heard:
        if kind == "activate":
            if name == active:
                raise Failure(f"told that {name!r} was activated while it was active: {heard!r}")
            active = name
        elif kind == "deactivate":
            active = None if name == active else active
        else:
            focus.append((active, name))
    return active, focus


def a_dialog_tells_of_itself_alone(desktop, binary):
    """As a dialog opens from an access key, assistive technology is told
    that the dialog is active, and the board that it no longer is; not of
    the focus the key gives its button behind the dialog. As it closes, the
    board is active again with that button focused. (A window manager may
    deactivate and activate the board on the way: that is told in turn.)"""
    game = desktop.start_game(binary)
    game.await_keyboard()
    board = TITLES["tarvik"]

    def open_about():
        desktop.keys("alt+i")
        about = wait_for("the About box", lambda: (game.dialogs() or [None])[0])
        wait_for("the About box to have the keyboard", lambda: game.is_active(about))
    heard = windows_and_focus_while(game.board, open_about)
    active, focus = told_in_turn(heard, board)
    expect(f"the window active once the About box opened (told {heard!r})", active, "About Tarvik")
    expect("the focus moves told", focus, [("About Tarvik", "OK")])

    def close_about():
        desktop.keys("Escape")
        wait_for("the About box to close", lambda: not game.dialogs())
        game.await_keyboard()
    heard = windows_and_focus_while(game.dialogs()[0], close_about)
    active, focus = told_in_turn(heard, "About Tarvik")
    expect(f"the window active once it closed (told {heard!r})", active, board)
    expect("the focus moves told", focus[-1:], [(board, "Info")])
    game.quit()


def out_of_sight_tells_nothing(desktop, binary):
    """The debug field and its label are clipped out of sight; assistive
    technology learns of them no more than the eye does, however they
    change, and the field keeps its place in the focus order."""
    game = desktop.start_game(binary)
    game.await_keyboard()

    def play():
        desktop.keys("1", "a", "alt+r")
        wait_for("a new game", lambda: game.boxes() == "____")
    heard = events_while(["object:text-changed", "object:property-change:accessible-name",
                          "object:text-selection-changed", "object:state-changed:focused",
                          "object:text-caret-moved"], play)
    # The listener hears the board: Alt+R gave Restart the focus.
    if not any("focused 'Restart'" in h for h in heard):
        raise Failure(f"no event told of Restart: {heard!r}")
    for h in heard:
        if re.search(r"0123 |Debug|\b97\b|\b49\b", h):
            raise Failure(f"an event tells {h!r}")
    desktop.keys("1", "a")
    wait_for("the typed digit", lambda: game.boxes() == "1___")
    field = None
    for acc in everything(game.board):
        text = ""
        if acc.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
            if not (acc.name or "").startswith("Display"):  # the history box
                field = acc
            try:
                t = acc.queryText()
                text = t.getText(0, t.characterCount)
            except NotImplementedError:
                pass
        for said in (acc.name, acc.description, text):
            if re.search(r"0123 |Debug|\b97\b", said or ""):
                raise Failure(f"{acc.getRoleName()} tells {said!r}")
    if field is None:
        raise Failure("no text field on the board")
    expect("the field showing", field.getState().contains(pyatspi.STATE_SHOWING), False)
    # Three Tabs from Restart, past Info and Exit, reach the field, where
    # Space does nothing; two more, past the history, reach btn(0). Were
    # the field not in the order, Space would land on 1.
    desktop.keys("Tab", "Tab", "Tab", "space", "Tab", "Tab", "space")
    wait_for("0 from the keypad", lambda: game.boxes() == "10__")
    game.quit()


def closed_windows_leave_at_once(desktop, binary):
    """A closed dialog is gone from the program's windows as a screen
    reader lists them, hidden or not, as soon as it closes."""
    game = desktop.start_game(binary)
    game.await_keyboard()

    def listed(name):
        game.app.clear_cache()
        return [w for w in game.app if w is not None and w.name == name]
    desktop.keys("alt+i")
    wait_for("the About box", lambda: listed("About Tarvik"))
    desktop.keys("Escape", "alt+i", delay_ms=100)
    wait_for("the second About box", lambda: game.dialogs())
    expect("About boxes listed", len(listed("About Tarvik")), 1)
    about = game.dialogs()[0]
    desktop.keys("Escape")
    wait_for("the About box to close", lambda: not game.dialogs())
    expect("About boxes listed once it closed", len(listed("About Tarvik")), 0)
    game.await_off_screen(about)
    game.quit()


def main():
    run_checks((windows_say_what_they_are, a_dialog_tells_of_itself_alone,
                out_of_sight_tells_nothing, closed_windows_leave_at_once))


if __name__ == "__main__":
    main()
