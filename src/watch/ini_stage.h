#pragma once
#include "platform/controls.h"
#include "store/run_result.h"
#include "store/store_paths.h"
#include "watch/run_context.h"
#include "watch/stage_outcome.h"

namespace torumek {

// Refreshes the store copies of SYSTEM.INI and WIN.INI, compares each with
// its base generation backup and, after a change, makes today's backup and
// moves the base. Check files and an early end go to `result`.
StageOutcome IniStage(Controls& ui, Platform& platform, const RunContext& run, RunResult& result);

// Copies the live SYSTEM.INI and WIN.INI over their store copies. False,
// with the failure in `result`, when a copy fails.
bool copyLiveInisToStore(Platform& platform, const RunContext& run, RunResult& result);

// Copies the store copy to today's generation backup and says so on the
// file's label. False, with the failure in `result`, when the copy fails.
bool backupIniToday(Controls& ui, Platform& platform, const RunContext& run, IniKind kind, RunResult& result);

}  // namespace torumek
