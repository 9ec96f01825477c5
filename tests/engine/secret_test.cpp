#include "engine/secret.h"
#include "tests/support/scripted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <set>

using game::test::Scripted;

namespace game {
// Lets a failed expectation name the score rather than dump its bytes.
void PrintTo(const Score& s, std::ostream* out) {
    *out << s.hit << " hit " << s.pair << " pair" << (s.won ? " won" : "");
}
} // namespace game

using namespace game;

namespace {

Digits answer(const char* four) {
    Digits d{};
    // Fill the tail with the unused digits so the array stays a permutation.
    std::string rest = "0123456789";
    for (int i = 0; i < 4; ++i) {
        d[i] = static_cast<std::int16_t>(four[i] - '0');
        rest.erase(rest.find(four[i]), 1);
    }
    for (int i = 4; i < 10; ++i)
        d[i] = static_cast<std::int16_t>(rest[i - 4] - '0');
    return d;
}

Guess guessof(const char* four) {
    Guess g{};
    for (int i = 0; i < 4; ++i)
        g[i] = static_cast<std::int16_t>(four[i] - '0');
    return g;
}

bool ispermutation(const Digits& d) {
    Digits sorted = d;
    std::sort(sorted.begin(), sorted.end());
    Digits ident{};
    std::iota(ident.begin(), ident.end(), std::int16_t{0});
    return sorted == ident;
}

} // namespace

TEST(Judge, ScoresAndLines) {
    struct Case {
        const char* guess;
        const char* answer;
        Score score;
        const char* line;
    };
    const Case cases[] = {
        {"1234", "1325", {2, 1, false}, "1234 2 hit 1 pair"},
        {"0123", "0321", {2, 2, false}, "0123 2 hit 2 pair"},
        // 4 5 6 7 sit in the tail of the permutation and must not count.
        {"4567", "0123", {0, 0, false}, "4567 0 hit 0 pair"},
        {"1032", "0123", {4, 0, false}, "1032 4 hit 0 pair"},
        {"0321", "0321", {0, 4, true}, "0321 BINGO!!"},
        {"9870", "0789", {4, 0, false}, "9870 4 hit 0 pair"},
        {"0589", "0528", {1, 2, false}, "0589 1 hit 2 pair"},
        {"5023", "0528", {2, 1, false}, "5023 2 hit 1 pair"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.guess) + " against " + c.answer);
        const Score s = judge(guessof(c.guess), answer(c.answer));
        EXPECT_EQ(s, c.score);
        EXPECT_EQ(resultline(guessof(c.guess), s), c.line);
    }
}

TEST(Texts, AnswerKeepsALeadingZeroAndDebugTextItsFixedHead) {
    EXPECT_EQ(answertext(answer("0528")), "0528");
    EXPECT_EQ(debugtext(answer("0528")), "0123 0528");
    EXPECT_EQ(debugtext(answer("9876")), "0123 9876");
}

TEST(Shuffle, FollowsTheStepsForScriptedDraws) {
    struct Case {
        std::vector<double> draws;
        Digits expected;
    };
    const Case cases[] = {
        // Every partner is whatever digit then sits at position 0.
        {Scripted::draws({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), {1, 9, 0, 2, 3, 4, 5, 6, 7, 8}},
        {Scripted::draws({3, 7, 0, 9, 5, 1, 2, 8, 4, 6}), {6, 7, 0, 2, 5, 4, 3, 8, 1, 9}},
        {Scripted::identity(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // The extremes of [0, 1) land on r = 0 and r = 9.
        {{0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, std::nextafter(1.0, 0.0)},
         {1, 8, 0, 2, 3, 4, 5, 6, 7, 9}},
    };
    for (const auto& c : cases) {
        Scripted random(c.draws);
        Digits d{};
        shuffle(d, random);
        EXPECT_EQ(d, c.expected);
        EXPECT_EQ(random.drawn, 10u);
    }
}

TEST(Shuffle, AlwaysGivesAPermutation) {
    StdRandom random;
    random.seed(20261220);
    Digits d{};
    for (int n = 0; n < 10000; ++n) {
        shuffle(d, random);
        ASSERT_TRUE(ispermutation(d)) << "after " << n << " shuffles";
    }
}

TEST(Random, StaysBelowOne) {
    // All 64 bits set is the largest draw: one step of 2^-53 below 1.
    EXPECT_EQ(unitinterval(std::numeric_limits<std::uint64_t>::max()), 1.0 - 0x1.0p-53);
    EXPECT_EQ(unitinterval(0), 0.0);
}

TEST(Random, SeedsAMillisecondApartGiveUnrelatedGames) {
    // The game is seeded with the time of day in milliseconds: games begun
    // a millisecond apart must not share their answer, and the same seed
    // must give the same game again.
    auto answerfor = [](std::uint64_t seed) {
        StdRandom random;
        random.seed(seed);
        Digits d{};
        shuffle(d, random);
        return answertext(d);
    };
    const std::uint64_t ms = 12 * 3600 * 1000 + 34567; // a time of day in milliseconds
    std::set<std::string> answers;
    for (std::uint64_t k = 0; k < 200; ++k)
        answers.insert(answerfor(ms + k));
    // 5040 answers: two of 200 unrelated games share one by chance now and
    // then; a seed that lost its milliseconds would give one or two.
    EXPECT_GE(answers.size(), 190u);
    EXPECT_EQ(answerfor(ms), answerfor(ms));
}
