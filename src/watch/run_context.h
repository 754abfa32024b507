#pragma once
#include "platform/bytes.h"
#include "platform/controls.h"
#include "platform/platform.h"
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

// How a stage hands the run back: go on, rebuild the bases, or stop.
enum class StageOutcome { Continue, Reinitialise, EndRun };

// Sets a label's text together with its colour.
inline void showResult(Controls& ui, LabelId label, Rgb color, const Bytes& text) {
    ui.setTextColor(label, color);
    ui.setCaption(label, text);
}

}  // namespace torumek
