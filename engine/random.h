// The one source of chance in the game. The board draws from it; tests hand
// the board a scripted source so that every secret can be worked out by hand.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

namespace game {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seed(std::uint64_t seed) = 0;
    // The next number of a uniform sequence, always in [0, 1).
    virtual double next() = 0;
};

// Maps 64 random bits to [0, 1) by their top 53 bits, so the result is
// exactly representable and can never round up to 1.0 (which
// std::generate_canonical may do, and which would index past the digits).
double unitinterval(std::uint64_t bits);

class StdRandom final : public RandomSource {
public:
    void seed(std::uint64_t seed) override;
    double next() override;

private:
    std::mt19937_64 gen_;
};

std::unique_ptr<RandomSource> makerandom();

} // namespace game
