#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "platform/snapshot_file.h"
#include "platform/snapshot_walk.h"
#include "watch/trace/snapshot_compare.h"
#include "watch/trace/trace_step_fault.h"

namespace torumek {

// The first snapshot of `scope`, taken through `fs` into its unnamed file in the store folder `storeDir` (a
// host path). A fault ends the trace before the command runs.
Result<SnapshotFile, TraceStepFault> takeFirstSnapshot(FileSystem& fs, const SnapshotScope& scope,
                                                       const std::string& storeDir);

// The second snapshot, merged with the first into `report`. A fault says where the comparison stopped: the
// differences reported before it stand.
std::optional<TraceStepFault> compareSecondSnapshot(FileSystem& fs, SnapshotFile& before, const SnapshotScope& scope,
                                                    const std::string& storeDir,
                                                    const std::function<void(const SnapshotDifference&)>& report);

}  // namespace torumek
