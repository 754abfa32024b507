#pragma once
#include <functional>

#include "platform/controls.h"
#include "store/run_result.h"
#include "store/stage_report.h"
#include "store/store.h"
#include "store/store_paths.h"

namespace torumek {

// Refreshes the store copies of SYSTEM.INI and WIN.INI, compares each with
// its base generation backup and, after a change, makes today's backup and
// moves the base. Returns what it found; check files and an early end go
// to `result`. `found` hears of the report as it grows; `ui` only shows the
// busy pointer.
IniReport IniStage(Controls& ui, Platform& platform, const Store& run, RunResult& result,
                   const std::function<void(const IniReport&)>& found);

// Copies the live SYSTEM.INI and WIN.INI over their store copies. False,
// with the failure in `result`, when a copy fails.
bool copyLiveInisToStore(Platform& platform, const Store& run, RunResult& result);

// Copies the store copy to today's generation backup. False, with the
// failure in `result`, when the copy fails.
bool backupIniToday(Platform& platform, const Store& run, IniKind kind, RunResult& result);

// The finding of one INI file in a report.
Finding& iniFinding(IniReport& report, IniKind kind);
Finding iniFinding(const IniReport& report, IniKind kind);

}  // namespace torumek
