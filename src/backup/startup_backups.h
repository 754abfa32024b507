#pragma once
#include "platform/platform.h"
#include "store/run_result.h"

namespace torumek {

// The dated copies of REG.DAT, AUTOEXEC.BAT and CONFIG.SYS made at every
// start, before the window shows. Touches no control and shows nothing; the
// result, for the command line, lists the dated copies made and where the
// step stopped on a file that could not be read or written. A drive without
// one of the three live files is no failure.
RunResult runStartupBackups(Platform& platform);

}  // namespace torumek
