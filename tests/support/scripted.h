// A random source that plays back the draws a test gives it, so the secret
// of every game can be worked out by hand.
#pragma once

#include "engine/random.h"

#include <array>
#include <vector>

namespace game::test {

class Scripted final : public RandomSource {
public:
    // Each r in 0..9 becomes a draw that the shuffle turns into that r.
    static std::vector<double> draws(std::initializer_list<int> rs) {
        std::vector<double> u;
        for (int r : rs)
            u.push_back((r + 0.5) / 10);
        return u;
    }
    // Draws that leave the identity order, so the answer is 0 1 2 3.
    static std::vector<double> identity() { return draws({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}); }
    // Two games' worth: 0 1 2 3, then 1 9 0 2 (every draw r = 0).
    static std::vector<double> twogames() {
        auto u = identity();
        const auto second = draws({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        u.insert(u.end(), second.begin(), second.end());
        return u;
    }

    explicit Scripted(std::vector<double> u = {})
        : u_(std::move(u)) {}
    void append(const std::vector<double>& u) { u_.insert(u_.end(), u.begin(), u.end()); }

    void seed(std::uint64_t s) override { seeds.push_back(s); }
    // Past the end of the script the draws are 0, and `overrun` tells the
    // test so: an exception would have to cross Qt's event dispatch, which
    // does not let one through.
    double next() override {
        if (drawn == u_.size()) {
            overrun = true;
            return 0;
        }
        return u_[drawn++];
    }

    std::size_t drawn = 0;
    bool overrun = false;
    std::vector<std::uint64_t> seeds;

private:
    std::vector<double> u_;
};

// Nineteen different guesses, none winning against 0 1 2 3: the twentieth
// guess decides between a win and a loss.
inline constexpr std::array<const char*, 19> nineteenmisses{
    "4567", "4568", "4569", "4578", "4579", "4589", "4678", "4679", "4689", "4789",
    "5678", "5679", "5689", "5789", "6789", "1045", "2046", "3047", "1230"};

} // namespace game::test
