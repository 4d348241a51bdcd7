// Dates on the layer's clock: the wall time when the clock started, moved
// on by the clock, so that under the virtual clock a call's times move only
// when the test moves them.
#pragma once

#include "com/variant.h"

#include <cstdint>

namespace zoph {

inline constexpr double kMsPerDay = 86400000.0;

// Now, as a date (days since 30 December 1899, local time).
DATE NowDate();
// A span of the layer's clock in days.
inline DATE DaysFromMs(int64_t ms)
{
    return static_cast<double>(ms) / kMsPerDay;
}

}  // namespace zoph
