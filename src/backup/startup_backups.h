#pragma once
#include "platform/platform.h"

namespace torumek {

// The dated copies of REG.DAT, AUTOEXEC.BAT and CONFIG.SYS made at every
// start, before the window shows. Touches no control and shows nothing.
void runStartupBackups(Platform& platform);

}  // namespace torumek
