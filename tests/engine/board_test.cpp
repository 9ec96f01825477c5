/*
 * Plays the board through its public moves and checks the outcomes, boxes and history lines they
 * leave. Most tests use Game, which hands the board a script of draws, so the answer is known
 * beforehand: 0123 by default. Game gives the source to the board but keeps a pointer to it for
 * checking seeds and draws. The last test has no script: it makes random moves on a board with the
 * real generator and checks after each move that the state still holds together.
 */
#include "engine/board.h"
#include "tests/support/scripted.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>

using namespace game;
using game::test::Scripted;

namespace {

// A board whose games draw the scripted secrets, one list of ten per game.
struct Game {
    explicit Game(std::vector<double> draws = Scripted::identity()) {
        auto source = std::make_unique<Scripted>(std::move(draws));
        // The pointer has to be taken before the move below, which leaves source null.
        random = source.get();
        board = std::make_unique<Board>(std::move(source));
        board->startup(42);
    }
    // Returns the outcome of the last digit only, so a refusal earlier in the string goes unseen;
    // an empty string gives refused.
    Outcome type(const std::string& digits) {
        Outcome last = Outcome::refused;
        for (char c : digits)
            last = board->putdigit(c - '0');
        return last;
    }
    std::string boxes() const {
        std::string s;
        for (const auto& b : board->boxes())
            s += b.empty() ? std::string("_") : b;
        return s;
    }
    // A failed ASSERT_EQ returns from this helper alone, and the calling test goes on. When all
    // pass, tries is 19 and one guess is left.
    void nineteenmisses() {
        for (const char* g : game::test::nineteenmisses)
            ASSERT_EQ(type(g), Outcome::judged) << g;
    }

    // The body runs before the members are destroyed, so random still points at the source that
    // board owns.
    ~Game() { EXPECT_FALSE(random->overrun) << "the game drew more than its script"; }

    Scripted* random = nullptr;
    std::unique_ptr<Board> board;
};

} // namespace

TEST(Board, StartsBlankWithASeededSecret) {
    Game g;
    EXPECT_EQ(g.random->seeds, std::vector<std::uint64_t>{42});
    EXPECT_EQ(g.board->debugtext(), "0123 0123");
    EXPECT_EQ(g.boxes(), "____");
    for (const auto& line : g.board->history())
        EXPECT_EQ(line, "");
    EXPECT_FALSE(g.board->finished());
}

TEST(Board, EntryDeleteAndRefusal) {
    struct Case {
        const char* name;
        std::vector<const char*> moves; // digits, or "D" for Delete
        const char* boxes;
        int inpos;
    };
    const Case cases[] = {
        {"a repeated digit is refused", {"1", "1"}, "1___", 1},
        {"Delete frees the box and the digit", {"1", "2", "D", "2"}, "12__", 2},
        {"Delete with nothing entered blanks the boxes", {"D"}, "____", 0},
        {"the first digit after a judged guess blanks the boxes", {"4567", "5"}, "5___", 1},
        {"a digit of the judged guess may start the next", {"4567", "4"}, "4___", 1},
        {"Delete right after a judged guess blanks all boxes", {"4567", "D"}, "____", 0},
        {"the judged guess stays on show", {"4567"}, "4567", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        // As a std::string, m is compared with "D" by its text rather than by address. The void
        // cast gives both branches of the conditional the same type.
        for (const std::string m : c.moves)
            m == "D" ? g.board->deldigit() : void(g.type(m));
        EXPECT_EQ(g.boxes(), c.boxes);
        EXPECT_EQ(g.board->inpos(), c.inpos);
    }
}

TEST(Board, OutcomesOfEachDigit) {
    Game g;
    EXPECT_EQ(g.board->putdigit(1), Outcome::placed);
    EXPECT_EQ(g.board->putdigit(1), Outcome::refused);
    EXPECT_EQ(g.type("32"), Outcome::placed);
    // The 0 completes 1320. Against 0123 only its 2 is in place, while 1, 3 and 0 are shared
    // elsewhere, hence 3 hit 1 pair.
    EXPECT_EQ(g.board->putdigit(0), Outcome::judged);
    EXPECT_EQ(g.board->history()[0], "1320 3 hit 1 pair");
    EXPECT_EQ(g.board->tries(), 1);
    EXPECT_EQ(g.board->putdigit(10), Outcome::refused);
    EXPECT_EQ(g.board->putdigit(-1), Outcome::refused);
}

TEST(Board, TwentiethMissLosesAndRevealsTheAnswer) {
    Game g;
    g.nineteenmisses();
    EXPECT_EQ(g.type("9870"), Outcome::lost);
    EXPECT_TRUE(g.board->finished());
    EXPECT_EQ(g.board->history()[19], "9870 1 hit 0 pair");
    EXPECT_EQ(g.board->history()[18], "1230 4 hit 0 pair");
    EXPECT_EQ(g.boxes(), "0123");
    EXPECT_EQ(g.board->tries(), 20);
    // No further line: the answer is in the boxes, not in the history.
    EXPECT_EQ(g.board->resign(), Outcome::refused);
    EXPECT_EQ(g.board->history()[19], "9870 1 hit 0 pair");
}

// The board tests for a win before the limit of twenty, so the last guess can still win although
// tries reaches maxtries.
TEST(Board, WinOnTheTwentiethGuessIsAWin) {
    Game g;
    g.nineteenmisses();
    EXPECT_EQ(g.type("0123"), Outcome::won);
    EXPECT_TRUE(g.board->finished());
    EXPECT_EQ(g.board->history()[19], "0123 BINGO!!");
    EXPECT_EQ(g.boxes(), "0123");
}

TEST(Board, GiveUpWritesTheAnswerOnTheNextFreeLine) {
    {
        Game g;
        g.type("45");
        EXPECT_EQ(g.board->resign(), Outcome::givenup);
        EXPECT_EQ(g.board->history()[0], "Answer is 0123");
        EXPECT_EQ(g.board->tries(), 0);
        EXPECT_EQ(g.boxes(), "45__"); // the boxes keep what they held
    }
    {
        Game g;
        g.nineteenmisses();
        EXPECT_EQ(g.board->resign(), Outcome::givenup);
        EXPECT_EQ(g.board->history()[19], "Answer is 0123");
    }
}

TEST(Board, EveryMoveButNewGameIsRefusedOnceTheGameHasEnded) {
    auto win = [](Game& g) { g.type("0123"); };
    auto lose = [](Game& g) {
        g.nineteenmisses();
        g.type("9870");
    };
    auto giveup = [](Game& g) { g.board->resign(); };
    // The plus signs turn the lambdas, each of its own type, into plain function pointers, so that
    // one list can hold them.
    for (auto end : {+win, +lose, +giveup}) {
        Game g;
        end(g);
        ASSERT_TRUE(g.board->finished());
        const auto boxes = g.boxes();
        const auto history = g.board->history();
        EXPECT_EQ(g.board->putdigit(5), Outcome::refused);
        g.board->deldigit();
        EXPECT_EQ(g.board->resign(), Outcome::refused);
        EXPECT_EQ(g.boxes(), boxes);
        EXPECT_EQ(g.board->history(), history);
    }
}

TEST(Board, NewGameClearsEverythingAndContinuesTheSequence) {
    Game g(Scripted::twogames());
    g.nineteenmisses();
    g.type("9870");
    ASSERT_TRUE(g.board->finished());

    g.board->newgame();
    EXPECT_FALSE(g.board->finished());
    EXPECT_EQ(g.boxes(), "____");
    for (const auto& line : g.board->history())
        EXPECT_EQ(line, "");
    EXPECT_EQ(g.board->tries(), 0);
    EXPECT_EQ(g.board->debugtext(), "0123 1902");
    EXPECT_EQ(g.random->seeds.size(), 1u); // never reseeded
    EXPECT_EQ(g.random->drawn, 20u);
    EXPECT_EQ(g.type("1902"), Outcome::won);
}

// A million random moves on one board, many games, with the invariants
// checked after each move.
TEST(Board, InvariantsHoldOverLongRandomPlay) {
    // TARVIK_SEED replays a run, as in the window's random run.
    const char* given = std::getenv("TARVIK_SEED");
    // Text that isn't a number gives seed 0. The one seed feeds both the moves and the board, so a
    // replay repeats both.
    const unsigned seed =
        given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::cout << "seed " << seed << " (rerun with TARVIK_SEED)" << std::endl;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 pick(seed);
    Board board;
    board.startup(seed);
    bool ended = false;
    std::array<int, 6> outcomes{};
    for (int move = 0; move < 1'000'000; ++move) {
        // A finished game is mostly left soon, so most moves are real play.
        int kind = std::uniform_int_distribution<>(0, 99)(pick);
        // Of the 100 kinds, 0 to 79 type a digit, 80 to 92 delete, 93 to 96 give up and 97 to 99
        // start a new game. With this remap, a finished game is left 73 times in 100.
        if (board.finished() && kind < 70)
            kind = 99;
        const bool wasfinished = board.finished();
        const auto before = board.history();
        const int beforetries = board.tries();
        // Stays refused for Delete and a new game, which return no outcome, so the refused count
        // printed at the end includes them.
        Outcome out = Outcome::refused;
        if (kind < 80) {
            out = board.putdigit(kind % 10);
        } else if (kind < 93) {
            board.deldigit();
        } else if (kind < 97) {
            out = board.resign();
        } else {
            board.newgame();
            ended = false;
        }
        ++outcomes[static_cast<int>(out)];
        if (out == Outcome::won || out == Outcome::lost || out == Outcome::givenup)
            ended = true;

        ASSERT_EQ(board.finished(), ended) << "move " << move;
        if (wasfinished && kind < 97) {
            ASSERT_EQ(out, Outcome::refused) << "move " << move;
        }
        if (out == Outcome::judged || out == Outcome::won || out == Outcome::lost) {
            ASSERT_EQ(board.tries(), beforetries + 1) << "move " << move;
        }
        ASSERT_GE(board.tries(), 0);
        ASSERT_LE(board.tries(), maxtries);
        ASSERT_GE(board.inpos(), 0);
        // Never 4 between moves, as the fourth digit is judged at once and sets the index back to
        // 0.
        ASSERT_LT(board.inpos(), answerlength);
        if (!board.finished()) {
            ASSERT_LT(board.tries(), maxtries);
            // At 0 the boxes may still show the judged guess, so they are checked only once a new
            // digit has blanked them.
            if (board.inpos() > 0) {
                std::set<std::string> seen;
                for (int i = 0; i < answerlength; ++i) {
                    const auto& box = board.boxes()[i];
                    if (i < board.inpos()) {
                        ASSERT_EQ(box, std::string(1, digitchar(board.guess()[i])));
                        ASSERT_TRUE(seen.insert(box).second) << "repeated digit";
                    } else {
                        ASSERT_EQ(box, "");
                    }
                }
            }
        }
        // Lines are only ever added, at the index the tries counted before.
        if (kind < 97) {
            // A new game is left out, as it blanks all lines. Giving up writes at the same index
            // but leaves the tries unchanged.
            for (int k = 0; k < maxtries; ++k) {
                if (board.history()[k] != before[k]) {
                    ASSERT_EQ(k, beforetries) << "move " << move;
                }
            }
        }
    }
    std::cout << "outcomes: refused " << outcomes[0] << ", placed " << outcomes[1] << ", judged "
              << outcomes[2] << ", won " << outcomes[3] << ", lost " << outcomes[4] << ", given up "
              << outcomes[5] << "\n";
    // A loss needs twenty judged guesses with no give-up or new game in between, so a count above
    // 0 shows that the run reached full-length games.
    EXPECT_GT(outcomes[static_cast<int>(Outcome::lost)], 0);
    EXPECT_GT(outcomes[static_cast<int>(Outcome::givenup)], 0);
}
