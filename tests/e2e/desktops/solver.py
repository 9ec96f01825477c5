"""The board's rules as a player uses them: a guess's score, the line of a
game given up, and a careful player's guesses (Solver)."""

import itertools
import re

from .checks import Failure


def score(guess, answer):
    """(hit, pair) of a guess, as the board counts them."""
    pair = sum(g == a for g, a in zip(guess, answer))
    return len(set(guess) & set(answer)) - pair, pair


# The history line of a game given up: the answer, in group 1.
ANSWER_LINE = re.compile(r"^Answer is (\d{4})$")

# Every secret the game can pick: four different digits.
ALL_GUESSES = ["".join(p) for p in itertools.permutations("0123456789", 4)]


class Solver:
    """Plays as a careful player does: each guess is one that every history
    line so far allows; it wins within nine guesses."""

    LINE = re.compile(r"^(\d{4}) (?:(\d) hit (\d) pair|BINGO!!)$")

    def __init__(self):
        self.candidates = list(ALL_GUESSES)
        self.guessed = set()

    def guess(self):
        return self.candidates[0]

    def miss(self):
        """A new guess that the lines so far rule out as the answer: one
        that cannot win."""
        allowed = set(self.candidates)
        return next(g for g in ALL_GUESSES if g not in allowed and g not in self.guessed)

    def learn(self, line):
        """Takes a history line; returns whether it won."""
        m = self.LINE.match(line)
        if not m:
            raise Failure(f"not a history line: {line!r}")
        guess, hit, pair = m.group(1), m.group(2), m.group(3)
        self.guessed.add(guess)
        if hit is None:
            return True
        self.candidates = [c for c in self.candidates if score(guess, c) == (int(hit), int(pair))]
        return False
