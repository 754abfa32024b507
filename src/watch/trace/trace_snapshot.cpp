/*
 * Takes the two snapshots of a trace and words their failures as TraceStepFault. takeFirstSnapshot
 * streams the walk into a file in the store folder and finishes its writing; compareSecondSnapshot
 * later has that same file merged with a new walk. In both, a SnapshotFailure with an empty path
 * means the snapshot file and not a walked folder, and the fault then names the store folder.
 */
#include "watch/trace/trace_snapshot.h"

#include <cstring>
#include <utility>

#include "platform/durable_write.h"
#include "store/run_result.h"

namespace torumek {

Result<SnapshotFile, TraceStepFault> takeFirstSnapshot(FileSystem& fs, const SnapshotScope& scope,
                                                       const std::string& storeDir) {
    Result<SnapshotFile> file = SnapshotFile::create(storeDir, kTemporaryPrefix);
    if (!file) return TraceStepFault{"making the snapshot file", storeDir, fsStatusText(file.error()), ""};
    // The result of append goes back to the walk, so a failed write ends it early instead of
    // walking the rest for nothing.
    const Result<void, SnapshotFailure> walked =
        fs.takeSnapshot(scope, [&](const SnapshotEntry& e) { return file->append(e); });
    if (!walked) {
        SnapshotFailure failure = walked.error();
        // The walk stopped because the file took no more.
        if (failure.path.empty()) failure = {storeDir, std::strerror(file->error())};
        return TraceStepFault{"taking the first snapshot", std::move(failure.path), std::move(failure.reason), ""};
    }
    // Entries accepted by append are not enough: the file is handed over for reading back only
    // once its writing has been finished without error.
    if (!file->finishWriting())
        return TraceStepFault{"writing the snapshot file", storeDir, std::strerror(file->error()), ""};
    return std::move(*file);
}

std::optional<TraceStepFault> compareSecondSnapshot(FileSystem& fs, SnapshotFile& before, const SnapshotScope& scope,
                                                    const std::string& storeDir,
                                                    const std::function<void(const SnapshotDifference&)>& report) {
    SnapshotFailure failure;
    if (compareWithSnapshot(fs, before, scope, report, failure)) return std::nullopt;
    const char* const lacking = "the files from there on are not compared";
    // An empty path: the first snapshot's file could not be read back.
    if (failure.path.empty()) return TraceStepFault{"reading the snapshot file", storeDir, failure.reason, lacking};
    return TraceStepFault{"taking the second snapshot", std::move(failure.path), std::move(failure.reason), lacking};
}

}  // namespace torumek
