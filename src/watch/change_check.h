#pragma once
#include "platform/bytes.h"
#include "platform/controls.h"
#include "platform/platform.h"
#include "store/run_result.h"
#include "watch/check_progress.h"

namespace torumek {

// The modes of a change check run. Only IniOnly leaves out the directory
// stage; the other two are the same full run.
struct CheckMode {
    static constexpr int Startup = 0;   // at start
    static constexpr int OnDemand = 1;  // the button Command7, and --check
    static constexpr int IniOnly = 2;   // at start with SRH, and --check --no-dirs
};

// The change check run: what each stage found (`stages`), the check files
// written, the bases made, where the run ended early. `progress` (when
// given) hears of the findings as they grow; `ui` shows the busy pointer.
// Writes no label: the front doors draw the result.
RunResult ChangeCheck(Controls& ui, Platform& platform, int mode, CheckProgress* progress = nullptr);

}  // namespace torumek
