#pragma once
#include "platform/controls.h"
#include "store/run_result.h"
#include "store/stage_report.h"
#include "store/store.h"

namespace torumek {

// Rebuilds the comparison bases for today: fresh store copies of both INI
// files, today's file list and today's generation backups. Stops at the
// first step that fails; the run ends either way. On success `result` says
// which day's bases were made, otherwise where it stopped; each INI file
// backed up is a change of `inis`. `ui` only shows the busy pointer.
void ReinitialiseStore(Controls& ui, Platform& platform, const Store& run, IniReport& inis, RunResult& result);

// A date file of six times today's stamp, for a store that had none. Written
// only once the bases it names exist.
void StartDateFileAfresh(Platform& platform, const Store& run, RunResult& result);

}  // namespace torumek
