#pragma once
#include <string>

#include "demo_days.h"

namespace torumek::demo {

// What a setup program of a drawing application leaves behind, all with
// times of the installation: entries in WIN.INI and SYSTEM.INI, a new
// program and its help file, a new library, driver and virtual device in
// WINDOWS\SYSTEM, a newer CTL3D.DLL, a registered file type in reg.dat, its
// DOS tools' directory on the PATH of AUTOEXEC.BAT, and an old text file removed.
bool applyInstallerChanges(const std::string& root, const DemoDays& days, std::string& error);

}  // namespace torumek::demo
