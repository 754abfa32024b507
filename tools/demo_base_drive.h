#pragma once
#include <string>

#include "demo_days.h"

namespace torumek::demo {

// Lays down the drive as it stood on the earlier day: WINDOWS with its INI
// files, registration database, programs, help files, pictures and texts,
// WINDOWS\SYSTEM with drivers, libraries and fonts, AUTOEXEC.BAT and
// CONFIG.SYS at the root, and an empty store WINDOWS\TORUMEK. False and a
// message in `error` on the first failure.
bool writeBaseDrive(const std::string& root, const DemoDays& days, std::string& error);

}  // namespace torumek::demo
