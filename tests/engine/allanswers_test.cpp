// Every possible answer played to a win through the board's own moves, each
// history line checked against a count made another way.
#include "engine/board.h"
#include "tests/support/scripted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace game;
using game::test::Scripted;

namespace {

// Draws that make the shuffle leave `answer` in front. Step i swaps
// position i with position digits[r], so picking r where the value q sits
// swaps i with any position q we like.
std::vector<double> drawsfor(const std::array<int, 4>& answer) {
    std::array<int, 10> d{}, where{};
    for (int i = 0; i < 10; ++i)
        d[i] = where[i] = i;
    std::vector<double> u;
    for (int i = 0; i < 10; ++i) {
        const int q = i < 4 ? where[answer[i]] : i;
        u.push_back((where[q] + 0.5) / 10);
        std::swap(d[i], d[q]);
        where[d[i]] = i;
        where[d[q]] = q;
    }
    return u;
}

std::vector<std::array<int, 4>> allanswers() {
    std::vector<std::array<int, 4>> all;
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b)
            for (int c = 0; c < 10; ++c)
                for (int d = 0; d < 10; ++d)
                    if (std::set<int>{a, b, c, d}.size() == 4)
                        all.push_back({a, b, c, d});
    return all;
}

// Counted differently from the engine: shared digits by set intersection.
std::pair<int, int> score(const std::array<int, 4>& guess, const std::array<int, 4>& answer) {
    int pair = 0, shared = 0;
    for (int i = 0; i < 4; ++i) {
        pair += guess[i] == answer[i];
        shared += std::count(answer.begin(), answer.end(), guess[i]) > 0;
    }
    return {shared - pair, pair};
}

std::string expectedline(const std::array<int, 4>& guess, std::pair<int, int> hp) {
    std::string s;
    for (int d : guess)
        s += char('0' + d);
    if (hp.second == 4)
        return s + " BINGO!!";
    return s + " " + std::to_string(hp.first) + " hit " + std::to_string(hp.second) + " pair";
}

} // namespace

TEST(AllAnswers, EachIsWonByAConsistentGuesser) {
    const auto all = allanswers();
    ASSERT_EQ(all.size(), 5040u);
    int most = 0;
    for (const auto& answer : all) {
        Board board(std::make_unique<Scripted>(drawsfor(answer)));
        board.startup(0);
        ASSERT_EQ(board.answertext(), expectedline(answer, {0, 0}).substr(0, 4));
        std::vector<std::array<int, 4>> candidates = all;
        Outcome out = Outcome::judged;
        int tries = 0;
        while (out == Outcome::judged) {
            const auto guess = candidates.front();
            for (int d : guess)
                out = board.putdigit(d);
            const auto hp = score(guess, answer);
            ASSERT_EQ(board.history()[tries], expectedline(guess, hp))
                << "answer " << board.answertext();
            ++tries;
            std::erase_if(candidates, [&](const auto& c) { return score(guess, c) != hp; });
        }
        ASSERT_EQ(out, Outcome::won) << "answer " << board.answertext();
        ASSERT_LE(tries, maxtries);
        most = std::max(most, tries);
    }
    std::cout << "all 5040 answers won, in at most " << most << " guesses\n";
}
