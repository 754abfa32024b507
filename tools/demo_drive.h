#pragma once
#include <string>

#include "demo_days.h"

namespace torumek::demo {

// The file in the root that tells a drive this generator made from any
// other folder; a name beginning with "." is hidden on the drive.
inline constexpr const char* kDemoMarker = ".torumek-demo";

enum class DemoOutcome {
    Made,             // a new drive was made
    AlreadyComplete,  // a complete demo drive was there; nothing was done
    Refused,          // the folder holds something that is not a demo drive
    Failed,           // making it failed; nothing was left in the folder
};

struct DemoResult {
    DemoOutcome outcome;
    std::string message;  // one line for the terminal
};

// True when `dir` holds a demo drive with every file the run command needs.
bool isCompleteDemoDrive(const std::string& dir);

// Makes the demo drive in `dir`: the drive of the earlier day, its store
// after two starts on that day, then the installation. A complete demo
// drive is left alone unless `force`; a folder that is neither missing,
// empty nor a demo drive is never touched. The drive is built beside `dir`
// and renamed into place, so an interrupted run leaves no half drive.
DemoResult makeDemoDrive(const std::string& dir, const DemoDays& days, bool force);

}  // namespace torumek::demo
