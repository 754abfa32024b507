#pragma once
#include "watch/run_context.h"

namespace torumek {

// Rebuilds the comparison bases for today: fresh store copies of both INI
// files, today's file list and today's generation backups. Stops at the
// first step that fails (false, the run's failure noted); the run ends
// either way.
bool ReinitialiseStore(Controls& ui, Platform& platform, RunContext& run);

// A date file of six times today's stamp, for a store that had none. Written
// only once the bases it names exist.
bool StartDateFileAfresh(Platform& platform, RunContext& run);

}  // namespace torumek
