/*
 * Orders snapshot paths and tells how two entries for one path differ.
 */
#include "platform/snapshot_entry.h"

#include <sys/stat.h>

namespace torumek {

int comparePaths(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        // "/" becomes 0 and every other byte its unsigned value plus 1, so "-" (45) counts as 46
        // and nothing ties with "/".
        const unsigned x = a[i] == '/' ? 0u : static_cast<unsigned char>(a[i]) + 1u;
        const unsigned y = b[i] == '/' ? 0u : static_cast<unsigned char>(b[i]) + 1u;
        return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

unsigned changeBetween(const SnapshotEntry& before, const SnapshotEntry& after) {
    unsigned change = 0;
    if (before.size != after.size) change |= kChangedSize;
    if (before.mtimeSeconds != after.mtimeSeconds || before.mtimeNanoseconds != after.mtimeNanoseconds)
        change |= kChangedTime;
    // Only the type bits count: a chmod alone gives 0. The flags add up, so a new size and time
    // give 3.
    if (before.inode != after.inode || (before.mode & S_IFMT) != (after.mode & S_IFMT)) change |= kReplaced;
    return change;
}

}  // namespace torumek
