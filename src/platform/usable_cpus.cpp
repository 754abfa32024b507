/*
 * Asks the scheduler first; the hardware count serves only when that fails, as when the kernel's
 * mask outgrows cpu_set_t.
 */
#include "platform/usable_cpus.h"

#include <sched.h>

#include <thread>

namespace torumek {

unsigned usableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<unsigned>(count);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

}  // namespace torumek
