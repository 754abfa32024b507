#pragma once
#include <ctime>

#include "platform/clock.h"

namespace torumek::demo {

// The two days of the demo drive: the bases were taken on `earlier`, the
// installation ran at `installTime` on `today`.
struct DemoDays {
    LocalDate earlier;
    LocalDate today;
    std::time_t installTime;
};

inline constexpr int kDaysBetween = 14;

// The days for an installation that ran at `installTime`.
DemoDays demoDaysFor(std::time_t installTime);

// A moment a little before `now`, on the same local day.
std::time_t installTimeBefore(std::time_t now);

}  // namespace torumek::demo
