// A random source that plays back the draws a test gives it, so the secret
// of every game can be worked out by hand.
#pragma once

#include "engine/random.h"

#include <stdexcept>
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

    explicit Scripted(std::vector<double> u = {})
        : u_(std::move(u)) {}
    void append(const std::vector<double>& u) { u_.insert(u_.end(), u.begin(), u.end()); }

    void seed(std::uint64_t s) override { seeds.push_back(s); }
    double next() override {
        if (drawn == u_.size())
            throw std::out_of_range("the script ran out of draws");
        return u_[drawn++];
    }

    std::size_t drawn = 0;
    std::vector<std::uint64_t> seeds;

private:
    std::vector<double> u_;
};

} // namespace game::test
