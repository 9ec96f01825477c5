/*
 * Plays one game: digits entered one at a time fill the boxes and a parallel numeric guess, and
 * the fourth is judged at once against the shuffled digits and writes a history line. A win, the
 * twentieth miss or giving up sets finished_, after which moves are refused or ignored until
 * newgame(). startup() must come first, since a fresh board's digits are all zero.
 */
#include "engine/board.h"

#include <algorithm>

namespace game {

Board::Board(std::unique_ptr<RandomSource> random)
    : random_(std::move(random)) {}

void Board::startup(std::uint64_t seed) {
    random_->seed(seed);
    newgame();
}

void Board::newgame() {
    finished_ = false;
    inpos_ = 0;
    history_.fill({});
    blankboxes();
    shuffle(digits_, *random_);
    tries_ = 0;
}

Outcome Board::putdigit(int d) {
    if (finished_ || d < 0 || d > 9)
        return Outcome::refused;
    // The first digit of a guess clears the last judged guess from the boxes.
    if (inpos_ == 0)
        blankboxes();
    const std::string text(1, digitchar(d));
    if (std::find(boxes_.begin(), boxes_.end(), text) != boxes_.end())
        return Outcome::refused;
    boxes_[inpos_] = text;
    guess_[inpos_] = static_cast<std::int16_t>(d);
    if (++inpos_ < answerlength)
        return Outcome::placed;

    const Score score = judge(guess_, digits_);
    history_[tries_] = resultline(guess_, score);
    finished_ = score.won;
    inpos_ = 0;
    ++tries_;
    if (score.won)
        return Outcome::won;
    if (tries_ == maxtries) {
        finished_ = true;
        for (int i = 0; i < answerlength; ++i)
            boxes_[i] = std::string(1, digitchar(digits_[i]));
        return Outcome::lost;
    }
    return Outcome::judged;
}

void Board::deldigit() {
    if (finished_)
        return;
    // With no digit entered the index would drop to -1, so it goes back to 0 and a judged guess
    // still on show is blanked.
    if (--inpos_ < 0) {
        inpos_ = 0;
        blankboxes();
    } else {
        // guess_[inpos_] stays as it is until the next digit overwrites it.
        boxes_[inpos_].clear();
    }
}

Outcome Board::resign() {
    if (finished_)
        return Outcome::refused;
    finished_ = true;
    history_[tries_] = "Answer is " + answertext();
    return Outcome::givenup;
}

} // namespace game
