#include "demo_days.h"

#include <algorithm>

#include "host_tree.h"

namespace torumek::demo {

DemoDays demoDaysFor(std::time_t installTime) {
    const LocalDate today = localDateOf(installTime);
    return {addDays(today, -kDaysBetween), today, installTime};
}

std::time_t installTimeBefore(std::time_t now) {
    // Ten minutes back, but never across midnight: the changes belong to
    // today.
    const std::time_t midnight = localTime(localDateOf(now), 0, 0, 0);
    return std::max(now - 600, midnight);
}

}  // namespace torumek::demo
