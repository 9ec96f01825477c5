// The clock, read once a run to seed the random sequence.
#pragma once

#include <cstdint>

namespace ui {

// The time of day, in milliseconds since midnight.
std::uint64_t timeofday();

} // namespace ui
