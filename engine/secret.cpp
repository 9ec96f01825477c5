#include "engine/secret.h"

#include <cmath>

namespace game {

void shuffle(Digits& digits, RandomSource& random) {
    for (int i = 0; i < 10; ++i)
        digits[i] = static_cast<std::int16_t>(i);
    for (int i = 0; i < 10; ++i) {
        const auto r = static_cast<int>(std::floor(random.next() * 10));
        // The partner is the digit stored at r, not r itself; since the array
        // is a permutation at every step, it is still a valid index.
        const int p = digits[r];
        std::swap(digits[i], digits[p]);
    }
}

Score judge(const Guess& guess, const Digits& digits) {
    Score s;
    for (int i = 0; i < answerlength; ++i)
        for (int j = 0; j < answerlength; ++j)
            if (guess[i] == digits[j])
                ++s.hit;
    // Digits in their place were counted as shared above; move them over.
    for (int i = 0; i < answerlength; ++i)
        if (guess[i] == digits[i]) {
            --s.hit;
            ++s.pair;
        }
    s.won = s.pair == answerlength;
    return s;
}

std::string resultline(const Guess& guess, const Score& score) {
    std::string line;
    for (auto d : guess)
        line += digitchar(d);
    if (score.won)
        return line + " BINGO!!";
    return line + ' ' + std::to_string(score.hit) + " hit " + std::to_string(score.pair) + " pair";
}

std::string answertext(const Digits& digits) {
    std::string text;
    for (int i = 0; i < answerlength; ++i)
        text += digitchar(digits[i]);
    return text;
}

// The "0123" is the start of the identity order the shuffle begins from,
// kept as the original debug output had it.
std::string debugtext(const Digits& digits) {
    return "0123 " + answertext(digits);
}

} // namespace game
