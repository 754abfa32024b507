#pragma once
#include "platform/bytes.h"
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

}  // namespace torumek
