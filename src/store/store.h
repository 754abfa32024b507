#pragma once
#include "platform/bytes.h"
#include "platform/platform.h"
#include "store/store_paths.h"

namespace torumek {

// The store one run or one handler works on, taken once where it starts and
// passed down: where its files are and the day the run counts as today, so a
// run that passes midnight still names every file by the day it began.
struct Store {
    StorePaths paths;
    Bytes dateFile;
    Bytes today;

    static Store at(const FileSystem& fs, const Clock& clock) {
        const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
        return Store{paths, paths.dateFile(), dateStamp(clock)};
    }
    static Store at(Platform& platform) { return at(platform.fs, platform.clock); }
};

}  // namespace torumek
