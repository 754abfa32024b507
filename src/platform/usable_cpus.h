#pragma once

namespace torumek {

// The CPUs this thread may run on (its affinity, as `taskset` sets it), at
// least 1; the machine's count when the affinity cannot be read.
unsigned usableCpus();

}  // namespace torumek
