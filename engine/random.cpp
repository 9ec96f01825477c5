#include "engine/random.h"

namespace game {

double unitinterval(std::uint64_t bits) {
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

void StdRandom::seed(std::uint64_t seed) {
    // seed_seq spreads the seed over the whole state, so seeds that differ
    // only in their low bits (successive milliseconds) give unrelated games.
    std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
    gen_.seed(seq);
}

double StdRandom::next() {
    return unitinterval(gen_());
}

std::unique_ptr<RandomSource> makerandom() {
    return std::make_unique<StdRandom>();
}

} // namespace game
