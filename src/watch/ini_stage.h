#pragma once
#include "store/store_paths.h"
#include "watch/run_context.h"

namespace torumek {

// Refreshes the store copies of SYSTEM.INI and WIN.INI, compares each with
// its base generation backup and, after a change, makes today's backup and
// moves the base.
StageOutcome IniStage(Controls& ui, Platform& platform, RunContext& run);

// Copies the store copy to today's generation backup and says so on the
// file's label. False (and the run's failure noted) when the copy fails.
bool backupIniToday(Controls& ui, Platform& platform, RunContext& run, IniKind kind);

}  // namespace torumek
