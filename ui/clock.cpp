/*
 * Reads the local wall clock, giving 0 to 86,399,999.
 */
#include "ui/clock.h"

#include <QTime>

namespace ui {

std::uint64_t timeofday() {
    return static_cast<std::uint64_t>(QTime::currentTime().msecsSinceStartOfDay());
}

} // namespace ui
