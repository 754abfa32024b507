#pragma once
#include <functional>

#include "platform/file_system.h"
#include "platform/snapshot_entry.h"
#include "platform/snapshot_file.h"
#include "platform/snapshot_walk.h"

namespace torumek {

// One difference between two snapshots: `before` is empty for an added entry, `after` for a deleted one.
struct SnapshotDifference {
    const SnapshotEntry* before = nullptr;
    const SnapshotEntry* after = nullptr;
    unsigned change = 0;  // SnapshotChange bits, for an entry in both
};

// Takes the second snapshot of `scope` through `fs` and merges it with the first, both in snapshot order, so that
// neither is held in memory. False when either cannot be read: `failure` names the folder, or, for the
// first snapshot's file, has an empty path.
bool compareWithSnapshot(FileSystem& fs, SnapshotFile& before, const SnapshotScope& scope,
                         const std::function<void(const SnapshotDifference&)>& report, SnapshotFailure& failure);

}  // namespace torumek
