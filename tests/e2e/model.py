"""The game's rules, kept apart from the game: what the board must show
after a run of keys, worked out key by key. A burst test types keys the
model chose and then compares the board with the model's.

The model needs the secret only to judge a whole guess; once a new game has
begun (Alt+R) it does not know it, and chooses no key that would complete a
guess until it is told again.
"""

from desktop import ANSWER_LINE, TITLES, score

DIALOG_KEYS = ("alt+i", "alt+g")  # the board's keys that may open a dialog
CLOSES = ("Escape", "Return")  # OK has the focus in every dialog; Esc is its cancel key
IGNORED = ("a", "x", "BackSpace", "Escape")  # characters the board shows only in its debug field

# The dialogs by the names a screen reader reads.
ABOUT, WON, LOST, GIVEN_UP = ("About Tarvik", TITLES["tarvikwin"], TITLES["tarviklost"],
                              TITLES["tarvikgvup"])


class Board:
    """The board as the rules say it is: four boxes, twenty lines, and which
    dialog is open over it (None or its name)."""

    def __init__(self, secret, lines, boxes):
        """A board in play that shows `lines` and `boxes` ("12__"), with the
        next digit starting a new guess: as after a judged one."""
        self.secret = secret
        self.lines = list(lines) + [""] * (20 - len(lines))
        self.tries = sum(1 for line in lines if line)
        self.boxes = ["" if c == "_" else c for c in boxes]
        self.inpos = 0
        self.finished = False
        self.dialog = None

    def shown(self):
        """(boxes, lines, dialog) as the harness reads them from the game;
        a line the model cannot know (the answer of a game whose secret it
        was never told) is a pattern."""
        return "".join(b or "_" for b in self.boxes), self.lines, self.dialog

    def completes(self, key):
        """Whether typing `key` now would have the game judge a guess."""
        if self.dialog or self.finished or not key.isdigit():
            return False
        return self.inpos == 3 and key not in self.boxes

    def press(self, key):
        """Acts on one key, as the game must."""
        if self.dialog:
            if key in CLOSES:
                self.dialog = None
            return  # the board under a dialog takes nothing
        if key.isdigit():
            self._digit(key)
        elif key == "alt+d":
            self._delete()
        elif key == "alt+g":
            self._give_up()
        elif key == "alt+r":
            self.__init__(None, [], "____")
        elif key == "alt+i":
            self.dialog = ABOUT
        elif key not in IGNORED:
            raise ValueError(f"the model has no rule for {key!r}")

    def _digit(self, d):
        if self.finished:
            return
        if self.inpos == 0:
            self.boxes = [""] * 4
        if d in self.boxes:
            return
        self.boxes[self.inpos] = d
        self.inpos += 1
        if self.inpos < 4:
            return
        guess = "".join(self.boxes)
        if self.secret is None:
            raise ValueError(f"the model cannot judge {guess} without the secret")
        hit, pair = score(guess, self.secret)
        won = pair == 4
        self.lines[self.tries] = f"{guess} BINGO!!" if won else f"{guess} {hit} hit {pair} pair"
        self.inpos = 0
        self.tries += 1
        if won:
            self.finished, self.dialog = True, WON
        elif self.tries == 20:
            self.finished, self.dialog = True, LOST
            self.boxes = list(self.secret)

    def _delete(self):
        if self.finished:
            return
        self.inpos -= 1
        if self.inpos < 0:
            self.inpos = 0
            self.boxes = [""] * 4
        else:
            self.boxes[self.inpos] = ""

    def _give_up(self):
        if self.finished:
            return
        self.finished, self.dialog = True, GIVEN_UP
        self.lines[self.tries] = f"Answer is {self.secret}" if self.secret else ANSWER_LINE


def burst(board, rng, length):
    """`length` keys or so that a fast player might type, chosen as they go
    so that the model can follow them all: guesses judged, the About box and
    the give-up dialog opened and closed, the winning guess and a new game.
    Plays them on `board`; the last leaves no dialog open."""
    keys = []

    def play(*more):
        for key in more:
            board.press(key)
            keys.append(key)

    while len(keys) < length or board.dialog:
        if board.dialog:
            play(rng.choice(CLOSES) if rng.random() < 0.8 else rng.choice("05a"))
            continue
        choice = rng.random()
        if choice < 0.08 and board.secret and not board.finished:
            play(*["alt+d"] * board.inpos, *board.secret)  # the winning guess
        elif choice < 0.2:
            play(rng.choice(DIALOG_KEYS))
        elif choice < 0.25:
            play("alt+r")
        elif choice < 0.35:
            play(rng.choice(("alt+d", *IGNORED)))
        else:
            digit = rng.choice("0123456789")
            if not (board.completes(digit) and board.secret is None):
                play(digit)
    return keys
