"""The game played by ear and by touch, with Orca, the screen reader, as a
blind player types (120 ms a key): every change a move makes to the board
is spoken once, where the player is, in the words the board shows, and
shown on the braille line; nothing is spoken for a move that changes
nothing; each dialog is presented once, and says how the game ended, the
line that ended it first, aloud and in braille, as the focused control is
shown there too; the history box reads line by line, aloud and in
braille; and the way round the board with Tab never gives the answer away.

Usage: by_ear.py GAME [--wm NAME]
"""

import os
import re
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop import (ANSWER_LINE, Failure, ScreenReader, Solver, expect, qts_own,  # noqa: E402
                     qts_own_kinds, run_checks, wait_for)

TYPING_MS = 120
# The focus on btn(0), as Orca says it: name and role ("push button" in
# Orca 43, "button" in 48; Orca 51 ends it without a full stop).
FOCUS_ON_0 = re.compile(r"^0 (push )?button\.?$")
# The same on the braille line (after the window it is in, on Orca 43).
BRAILLED_ON_0 = re.compile(r"(.* )?0 (push )?button")


def spaced(answer):
    return " ".join(answer)


def quiet(orca, mark, wanted):
    """Exactly `wanted` was announced: once as many have been heard (Orca
    lags on a busy machine), and after a moment more for anything late."""
    try:
        wait_for("the announcements", lambda: len(orca.notifications(mark)) >= len(wanted))
    except Failure:
        pass  # too few: said below
    time.sleep(0.5)
    expect("what was announced", orca.notifications(mark), wanted)


# What Qt's bridge prints for a key the screen reader did not answer within
# its 100 ms, and for the answer that comes after all: the key itself goes
# on to the program.
LATE_KEY = re.compile(r"^QSpiApplication::(keyEventError .*NoReply.*|"
                      r"notifyKeyboardListenerCallback with no queued key called)$")


def own_lines(err):
    """The lines of a program's stderr that are neither Qt's (desktop.py's
    QT_OWN) nor keys the screen reader answered late (LATE_KEY)."""
    return [line for line in err.splitlines() if not qts_own(line) and not LATE_KEY.match(line)]


def end(game, orca):
    """With a screen reader listening, Qt holds each key until the reader
    has answered; a key still unanswered as the program ends is left over
    (Qt's copy of it, which LeakSanitizer reports). So these games end by
    a screen reader's press of Exit, which is no key (where the close box
    is a key, Alt+F4 on GNOME, it would be one), once Orca has been quiet a
    while (the game may be slow to take its answers, under the sanitizers
    most)."""
    orca.await_quiet(seconds=1.5)
    game.press(game.board, "Exit")
    game.expect_exit()
    expect("the game's stderr, but Qt's lines and late keys", own_lines(game.stderr()), [])


def start(desktop, orca, binary):
    orca.new_game()
    mark, shown = orca.mark(), orca.braille_mark()
    game = desktop.start_game(binary)
    game.await_keyboard()
    # Orca has found the game once it has said where the focus is.
    orca.await_said(FOCUS_ON_0, mark, timeout=30)
    orca.await_brailled(BRAILLED_ON_0, shown)
    return game


def in_braille(text):
    """A braille line that holds `text`."""
    return re.compile(rf".*{re.escape(text)}.*")


# The focus on a dialog's OK button, as Orca says it.
FOCUS_ON_OK = re.compile(r"^OK (push )?button\.?$")


def presented_once(orca, mark, text):
    """A dialog that says `text` was presented once since `mark`, and
    nothing came between it and the focus on its OK button but the echo
    of keys (Orca 48 may echo the access key after the dialog): not the
    board's focus, not the dialog again."""
    orca.await_said(text, mark)
    orca.await_said(FOCUS_ON_OK, mark)
    said = orca.since(mark)
    hits = [i for i, line in enumerate(said) if text in line]
    ok = next(i for i, line in enumerate(said) if FOCUS_ON_OK.match(line))
    between = said[hits[0] + 1:ok] if hits else []
    if len(hits) != 1 or ok < hits[0] or any(re.search(r"button|dialog|frame", line)
                                             for line in between):
        raise Failure(f"the dialog that says {text!r} was heard as {said!r}")


def every_guess_is_heard(desktop, orca, binary):
    game = start(desktop, orca, binary)
    solver = Solver()
    for k in range(20):
        mark, shown = orca.mark(), orca.braille_mark()
        desktop.keys(*solver.guess(), delay_ms=TYPING_MS)
        line = wait_for(f"history line {k + 1}", lambda: game.line(k))
        if solver.learn(line):
            break
        orca.await_announced(line, mark)
        orca.await_brailled(re.compile(re.escape(line)), shown)
        quiet(orca, mark, [line])
    else:
        raise Failure("no win in twenty guesses")
    # The winning line is heard with the dialog, ahead of what it says.
    presented_once(orca, mark, f"{line}. You Win!")
    orca.await_brailled(in_braille(f"{line}. You Win!"), shown)
    quiet(orca, mark, [])
    game.close_dialogs()
    end(game, orca)


def delete_restart_and_nothing_for_nothing(desktop, orca, binary):
    game = start(desktop, orca, binary)
    mark = orca.mark()
    desktop.keys("alt+r", delay_ms=TYPING_MS)
    orca.await_announced("New game", mark)
    # Typed digits are echoed by the screen reader itself.
    desktop.keys("1", "2", "alt+d", delay_ms=TYPING_MS)
    orca.await_announced("1", mark)
    desktop.keys("alt+d", delay_ms=TYPING_MS)
    orca.await_announced("Entry blank", mark)
    # Nothing left to delete; a digit clicked twice goes in once.
    desktop.keys("alt+d", delay_ms=TYPING_MS)
    game.press(game.board, "3")
    game.press(game.board, "3")
    wait_for("the clicked digit", lambda: game.boxes() == "3___")
    quiet(orca, mark, ["New game", "1", "Entry blank", "3"])
    end(game, orca)


def give_up_and_about_are_heard_once(desktop, orca, binary):
    """Each dialog is presented once as its access key opens it, with
    what it says, and the focus on its OK button next: no word of the
    board's button behind it. The answer given up is heard with its
    dialog, not apart (after it, Orca 48 would say it)."""
    game = start(desktop, orca, binary)
    mark, shown = orca.mark(), orca.braille_mark()
    desktop.keys("alt+g", delay_ms=TYPING_MS)
    answer = ANSWER_LINE.match(wait_for("the answer", lambda: game.line(0))).group(1)
    presented_once(orca, mark, f"Give Up. Answer is {spaced(answer)}")
    orca.await_brailled(in_braille(f"Give Up. Answer is {spaced(answer)}"), shown)
    quiet(orca, mark, [])
    game.close_dialogs()
    game.await_keyboard()
    orca.await_quiet()
    mark = orca.mark()
    desktop.keys("alt+i", delay_ms=TYPING_MS)
    presented_once(orca, mark, "Tarvik Games")
    said = " ".join(orca.since(mark))
    expect("the credit line heard", said.count("(c) 2026 The Tarvik developers"), 1)
    game.close_dialogs()
    end(game, orca)


def first_miss(desktop, orca, game):
    """A new game's first guess, 0123, heard, in a game it does not win (one
    in 5040 it does). Returns its line and the mark it was heard after.
    The focus stays where it was: a game won by chance is restarted by a
    screen reader's press, which moves no focus, as Alt+R would."""
    while True:
        mark = orca.mark()
        desktop.keys(*"0123", delay_ms=TYPING_MS)
        line = wait_for("the first guess", lambda: game.line(0))
        orca.await_announced(line, mark)
        if line != "0123 BINGO!!":
            return line, mark
        game.close_dialogs()
        mark = orca.mark()
        game.press(game.board, "Restart")
        orca.await_announced("New game", mark)


def a_lost_game_is_heard(desktop, orca, binary):
    game = start(desktop, orca, binary)
    # One guess that does not win, twenty times, each typed once the last
    # was heard, as a player listens before the next.
    line, mark = first_miss(desktop, orca, game)
    shown = orca.braille_mark()
    for k in range(1, 20):
        heard = len(orca.notifications(mark))
        desktop.keys(*"0123", delay_ms=TYPING_MS)
        if k < 19:
            wait_for(f"guess {k + 1} heard", lambda: len(orca.notifications(mark)) > heard)
    wait_for("the lost dialog", lambda: game.dialogs())
    # The twentieth line is heard with the dialog.
    lost = f"{game.line(19)}. You Lost. Answer is {spaced(game.boxes())}"
    presented_once(orca, mark, lost)
    orca.await_brailled(in_braille(lost), shown)
    quiet(orca, mark, [line] * 19)
    game.close_dialogs()
    end(game, orca)


def the_history_is_read_line_by_line(desktop, orca, binary):
    """The history box, the last stop before 0, is a read-only text of the
    guesses so far, as a braille reader reads it: as it takes the focus,
    its line at the caret is on the braille line (and spoken, Orca 43);
    Up and Down go from line to line, Page Up and Page Down to the first
    and last, each line spoken and shown alone. With no guess it says that
    it is empty."""
    game = start(desktop, orca, binary)
    mark = orca.mark()
    desktop.keys("shift+Tab", delay_ms=TYPING_MS)
    wait_for("the empty history read", lambda: any(
        "Display, empty" in said for said in orca.since(mark)))
    desktop.keys("Tab", delay_ms=TYPING_MS)
    orca.await_said(FOCUS_ON_0, mark)
    # Three lines, none a win (a dialog would take the focus).
    solver = Solver()
    lines = [first_miss(desktop, orca, game)[0]]
    solver.learn(lines[0])
    for k in (1, 2):
        mark = orca.mark()
        desktop.keys(*solver.miss(), delay_ms=TYPING_MS)
        lines.append(wait_for(f"guess {k + 1}", lambda: game.line(k)))
        solver.learn(lines[-1])
        orca.await_announced(lines[-1], mark)
    orca.await_quiet()
    shown = orca.braille_mark()
    desktop.keys("shift+Tab", delay_ms=TYPING_MS)
    orca.await_brailled(in_braille(lines[0]), shown)
    for key, line in (("Down", 1), ("Down", 2), ("Up", 1), ("Page_Up", 0), ("Page_Down", 2)):
        orca.await_quiet(seconds=0.5)
        mark, shown = orca.mark(), orca.braille_mark()
        desktop.keys(key, delay_ms=TYPING_MS)
        orca.await_said(lines[line], mark)
        orca.await_brailled(re.compile(rf"(.* )?{re.escape(lines[line])}( \$l)? rdonly"), shown)
    end(game, orca)


def the_way_round_tells_no_answer(desktop, orca, binary):
    game = start(desktop, orca, binary)
    mark = orca.mark()
    # Every stop once, back to 0: the digits, the commands, the hidden
    # debug field and the history.
    desktop.keys(*["Tab"] * 17, delay_ms=TYPING_MS)
    # The way round is over once Orca says the focus is back on 0, or has
    # echoed every Tab (Orca 48 may echo fewer keys than were typed); what
    # the focus says may come a moment later, once Orca falls quiet.
    def round_over():
        said = orca.since(mark)
        return (any(FOCUS_ON_0.match(s) for s in said)
                or [s.strip().lower() for s in said].count("tab") >= 17)
    wait_for("the way round", round_over)
    orca.await_quiet(seconds=1.0)
    round_trip = orca.since(mark)
    desktop.keys("alt+g", delay_ms=TYPING_MS)
    answer = ANSWER_LINE.match(wait_for("the answer", lambda: game.line(0))).group(1)
    for said in round_trip:
        for secret in (answer, spaced(answer), "0123 ", "Debug"):
            if secret in said:
                raise Failure(f"Orca said {said!r} on the way round")
    game.close_dialogs()
    end(game, orca)


def what_qt_prints_for_any_program(desktop, orca, binary):
    """A plain Qt program (tests/tools/plainboard.cpp) started beside the
    same screen reader prints at start what the game does: the lines the
    game may print beside a screen reader are Qt's, not the game's."""
    plain = os.environ.get("TARVIK_PLAIN_QT")
    if not plain:
        raise Failure("TARVIK_PLAIN_QT names no plain Qt program (CTest sets it)")
    orca.new_game()
    mark = orca.mark()
    err = tempfile.TemporaryFile("w+", dir=desktop.workdir)
    process = desktop.spawn([plain, "--silent"], stderr=err)
    try:
        orca.await_said(FOCUS_ON_0, mark, timeout=30)
    finally:
        process.terminate()
        process.wait(10)
    err.seek(0)
    plain_err = err.read()
    game = start(desktop, orca, binary)
    expect("the kinds of Qt's lines, from the plain program as from the game",
           qts_own_kinds(plain_err), qts_own_kinds(game.stderr()))
    expect("the plain program's stderr, but Qt's lines and late keys", own_lines(plain_err), [])
    end(game, orca)


def main():
    run_checks((every_guess_is_heard, delete_restart_and_nothing_for_nothing,
                give_up_and_about_are_heard_once, a_lost_game_is_heard,
                the_history_is_read_line_by_line, the_way_round_tells_no_answer,
                what_qt_prints_for_any_program), setup=lambda desktop: (ScreenReader(desktop),))


if __name__ == "__main__":
    main()
