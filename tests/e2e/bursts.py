"""Keys in bursts do what the rules say, every one of them: guesses, Delete,
the About box and the give-up dialog opened and closed within milliseconds,
the winning guess and its dialog, a new game; then Alt+E ends the game with
status 0 and nothing on stderr.

Each round learns the secret by playing (a careful player's guesses, each
waited for), then types a burst the model of the rules chose (model.py),
then waits for the board to show what the model shows.

Usage: bursts.py GAME [--wm NAME]
  TARVIK_SEED=N      replays the bursts of seed N
  TARVIK_ROUNDS=N    rounds in one game (8)
  TARVIK_DELAY_MS=N  between the keys of a burst (DELAY_MS)
  TARVIK_TALLY=1     counts the rounds that differ, and goes on, in place
                     of failing at the first
"""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop import Failure, Solver, expect, run_checks, wait_for  # noqa: E402
from model import Board, burst  # noqa: E402

BURST = 40  # keys

# Milliseconds between the keys of a burst: a fast typist's. Much faster,
# a Wayland compositor loses a key typed right after the Esc that closes a
# dialog now and then: it gives the keyboard back to the board when it
# will. On X11 none is lost, with no pause at all.
DELAY_MS = 30


def learn_secret(game, desktop):
    """Plays a new game until one secret alone fits its lines, without
    winning; returns the board then, as the model starts from it."""
    while True:
        # The burst before may have ended with a dialog's close: the window
        # system hands the keyboard back in its own time.
        game.await_keyboard()
        desktop.keys("alt+r", delay_ms=0)
        wait_for("a new game", lambda: game.boxes() == "____" and not game.line(0))
        solver = Solver()
        lines = []
        while len(solver.candidates) > 1:
            desktop.keys(*solver.guess(), delay_ms=0)
            lines.append(wait_for("the guess's line", lambda: game.line(len(lines))))
            if solver.learn(lines[-1]):
                break
        else:
            return Board(solver.candidates[0], lines, game.boxes())
        game.close_dialogs()  # won by chance: play another


def differences(game, board):
    """What the game shows that the model does not, as text (empty if none)."""
    boxes, lines, dialog = board.shown()
    out = []
    shown = game.boxes()
    if shown != boxes:
        out.append(f"boxes {shown!r}, the model's {boxes!r}")
    for k, wanted in enumerate(lines):
        got = game.line(k)
        if not (wanted.match(got) if hasattr(wanted, "match") else got == wanted):
            out.append(f"line {k} {got!r}, the model's {getattr(wanted, 'pattern', wanted)!r}")
    open_ = [w.name for w in game.dialogs()]
    if open_ != ([] if dialog is None else [dialog]):
        out.append(f"dialogs open {open_}, the model's {dialog}")
    return "; ".join(out)


def bursts_act_as_the_rules_say(desktop, binary):
    seed = int(os.environ.get("TARVIK_SEED", random.randrange(2**32)))
    rounds = int(os.environ.get("TARVIK_ROUNDS", "8"))
    delay = int(os.environ.get("TARVIK_DELAY_MS", DELAY_MS))
    tally = os.environ.get("TARVIK_TALLY") == "1"
    rng = random.Random(seed)
    print(f"bursts: seed {seed} (TARVIK_SEED={seed} replays them), {rounds} rounds "
          f"at {delay} ms", flush=True)
    game = desktop.start_game(binary)
    game.await_keyboard()
    wrong = 0
    for n in range(rounds):
        board = learn_secret(game, desktop)
        keys = burst(board, rng, BURST)
        desktop.keys(*keys, delay_ms=delay)
        try:
            wait_for("the board to show what the rules say", lambda: not differences(game, board))
        except Failure:
            seen = differences(game, board)
            if not seen:
                continue  # it came right as the wait gave up
            report = f"round {n}, the keys {' '.join(keys)}: {seen}"
            if not tally:
                raise Failure(report)
            wrong += 1
            print("WRONG", report, flush=True)
            game.close_dialogs()
    desktop.keys("alt+i", "Escape", "alt+e", delay_ms=delay)
    game.expect_exit()
    expect("the game's stderr", game.own_stderr(), "")
    if tally:
        print(f"TALLY {desktop.wm} {delay} ms: {wrong} of {rounds} rounds wrong", flush=True)


def main():
    run_checks((bursts_act_as_the_rules_say,))


if __name__ == "__main__":
    main()
