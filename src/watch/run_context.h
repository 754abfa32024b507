#pragma once
#include <string>

#include "platform/bytes.h"
#include "platform/controls.h"
#include "platform/platform.h"
#include "store/date_file.h"
#include "store/run_result.h"
#include "store/store_paths.h"

namespace torumek {

// What a change check run computes once at its start.
struct RunContext {
    StorePaths paths;
    Bytes dateFile;
    Bytes today;

    static RunContext fromPlatform(Platform& platform) {
        const StorePaths paths = StorePaths::fromCurrentDirectory(platform.fs);
        return RunContext{paths, paths.dateFile(), dateStamp(platform.clock)};
    }
};

// How a stage hands the run back: go on, rebuild the bases, rebuild them
// and start the date file afresh (there was none), or stop.
enum class StageOutcome { Continue, Reinitialise, StartAfresh, EndRun };

// How the command line words a date file that gives fewer lines than the
// step needs.
inline constexpr const char* kShortDateFile = "missing, unreadable or too short";

// True when a pair of the date file was rewritten; otherwise the early end
// is recorded.
inline bool dateFileRewritten(const PairRewrite& rewrite, const RunContext& run, RunResult& result) {
    if (rewrite.unreadable)
        result.fail("reading the date file", run.dateFile, kShortDateFile);
    else if (rewrite.written != FsStatus::Ok)
        result.fail("rewriting the date file", run.dateFile, rewrite.written);
    return rewrite.ok();
}

// Sets a label's text together with its colour.
inline void showResult(Controls& ui, LabelId label, Rgb color, const Bytes& text) {
    ui.setTextColor(label, color);
    ui.setCaption(label, text);
}

}  // namespace torumek
