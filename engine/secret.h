// The secret number and the scoring of a guess. Pure functions over small
// arrays; the board state owns the arrays and the random source.
#pragma once

#include "engine/random.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

// A permutation of 0 to 9; the answer is its first four entries.
using Digits = std::array<std::int16_t, 10>;
// Four different digits, in entry-box order.
using Guess = std::array<std::int16_t, 4>;

constexpr int answerlength = 4;

struct Score {
    int hit = 0;  // shared digits in another place
    int pair = 0; // digits in their place
    bool won = false;
    friend bool operator==(const Score&, const Score&) = default;
};

// Draws exactly ten numbers from `random`, one per position.
void shuffle(Digits& digits, RandomSource& random);
Score judge(const Guess& guess, const Digits& digits);
std::string resultline(const Guess& guess, const Score& score);
std::string answertext(const Digits& digits);
std::string debugtext(const Digits& digits);

inline char digitchar(int d) {
    return static_cast<char>('0' + d);
}

} // namespace game
