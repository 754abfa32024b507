#pragma once
#include "platform/platform.h"
#include "store/run_result.h"

namespace torumek {

// The dated copies of REG.DAT, AUTOEXEC.BAT and CONFIG.SYS made at every
// start, before the window shows. Touches no control and shows nothing; the
// result says which write failed, if one did.
RunResult runStartupBackups(Platform& platform);

}  // namespace torumek
