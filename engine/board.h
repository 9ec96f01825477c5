// The state of one game and the player's moves. The board window calls one
// move per player action, copies the texts below into its labels and opens
// the dialog the returned outcome names.
#pragma once

#include "engine/random.h"
#include "engine/secret.h"

#include <array>
#include <memory>
#include <string>

namespace game {

enum class Outcome { refused, placed, judged, won, lost, givenup };

constexpr int maxtries = 20;

class Board {
public:
    using Boxes = std::array<std::string, answerlength>;
    using History = std::array<std::string, maxtries>;

    explicit Board(std::unique_ptr<RandomSource> random = makerandom());

    // Seeds the random sequence, once per run, and starts the first game.
    void startup(std::uint64_t seed);
    // A new game from any state; the random sequence goes on unseeded.
    void newgame();
    Outcome putdigit(int d);
    void deldigit();
    Outcome resign();

    const Boxes& boxes() const { return boxes_; }
    const History& history() const { return history_; }
    bool finished() const { return finished_; }
    std::string answertext() const { return game::answertext(digits_); }
    std::string debugtext() const { return game::debugtext(digits_); }

    // For checks of the board's invariants.
    int inpos() const { return inpos_; }
    int tries() const { return tries_; }
    const Guess& guess() const { return guess_; }
    const Digits& digits() const { return digits_; }

private:
    void blankboxes() { boxes_.fill({}); }

    std::unique_ptr<RandomSource> random_;
    Digits digits_{};
    Guess guess_{};
    int inpos_ = 0; // next entry box to fill
    // Judged guesses so far, and so the next free history line: from 0 to
    // maxtries-1 while the game goes on; it reaches maxtries only as the
    // game ends, after which no move writes a line.
    int tries_ = 0;
    bool finished_ = false;
    Boxes boxes_;
    History history_;
};

} // namespace game
