#pragma once
#include <optional>
#include <string>

#include "platform/bytes.h"
#include "platform/file_system.h"

namespace torumek {

// Why a run ended before its end: the step it was at and the host path that
// step worked on, so the command line can say it in one line.
struct RunFailure {
    std::string step;  // "write the file list", "read the date file", ...
    std::string path;  // host path
    FsStatus status = FsStatus::Failed;
};

// What a change check run or the start-up backups tell their caller.
struct RunResult {
    std::optional<RunFailure> failure;  // set when the run ended early
};

// The failure of `step` on a DOS path, named by its host path.
RunFailure failureAt(FileSystem& fs, std::string step, const Bytes& dosPath, FsStatus status = FsStatus::Failed);

// "not found", "read-only", "bad path" or "failed".
const char* statusText(FsStatus status);

}  // namespace torumek
