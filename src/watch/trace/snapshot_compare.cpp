/*
 * Merges a stored snapshot with a fresh walk in one pass and reports the differences path by path.
 * Both sides must come in the order of comparePaths. What was reported before a false return is
 * incomplete.
 */
#include "watch/trace/snapshot_compare.h"

#include <cstring>

namespace torumek {

bool compareWithSnapshot(FileSystem& fs, SnapshotFile& before, const SnapshotScope& scope,
                         const std::function<void(const SnapshotDifference&)>& report, SnapshotFailure& failure) {
    SnapshotEntry old;
    bool haveOld = before.next(old);
    const Result<void, SnapshotFailure> walked = fs.takeSnapshot(scope, [&](const SnapshotEntry& now) {
        // Stored "a", "c" against walked "b", "c": at "b", "a" is reported gone, "c" waits and "b"
        // is new; at "c" the two entries are compared.
        while (haveOld) {
            const int order = comparePaths(old.path, now.path);
            if (order > 0) break;
            if (order == 0) {
                if (const unsigned change = changeBetween(old, now)) report({&old, &now, change});
                haveOld = before.next(old);
                return true;
            }
            report({&old, nullptr, 0});
            haveOld = before.next(old);
        }
        report({nullptr, &now, 0});
        return true;
    });
    if (!walked) {
        failure = walked.error();
        return false;
    }
    // Only after a complete walk are the stored paths left over known to be gone.
    while (haveOld) {
        report({&old, nullptr, 0});
        haveOld = before.next(old);
    }
    if (before.failed()) {
        failure = {"", std::strerror(before.error() ? before.error() : EIO)};
        return false;
    }
    return true;
}

}  // namespace torumek
