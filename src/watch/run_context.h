#pragma once
#include "platform/bytes.h"
#include "platform/controls.h"
#include "platform/platform.h"
#include "store/run_result.h"
#include "store/store_paths.h"

namespace torumek {

// What a change check run computes once at its start.
// How a stage hands the run back: go on, rebuild the bases, rebuild them
// and start the date file afresh (there was none), or stop.
enum class StageOutcome { Continue, Reinitialise, StartAfresh, EndRun };

// What a change check run computes once at its start, and why it ended
// early if it did.
struct RunContext {
    StorePaths paths;
    Bytes dateFile;
    Bytes today;
    std::optional<RunFailure> failure;

    static RunContext fromPlatform(Platform& platform) {
        const StorePaths paths = StorePaths::fromCurrentDirectory(platform.fs);
        return RunContext{paths, paths.dateFile(), dateStamp(platform.clock), std::nullopt};
    }

    // Notes the first failure of the run and ends it.
    StageOutcome fail(FileSystem& fs, std::string step, const Bytes& dosPath, FsStatus status = FsStatus::Failed) {
        if (!failure) failure = failureAt(fs, std::move(step), dosPath, status);
        return StageOutcome::EndRun;
    }
};

// Sets a label's text together with its colour.
inline void showResult(Controls& ui, LabelId label, Rgb color, const Bytes& text) {
    ui.setTextColor(label, color);
    ui.setCaption(label, text);
}

}  // namespace torumek
