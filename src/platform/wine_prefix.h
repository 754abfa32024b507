#pragma once
#include <optional>
#include <string>

#include "platform/error_line.h"
#include "platform/fs_error.h"

namespace torumek {

// The Wine prefix a drive root belongs to: the directory holding it when the
// root is a "drive_x" folder beside "system.reg" or "dosdevices".
std::optional<std::string> winePrefixOfRoot(const std::string& hostRoot);

// A prefix folder as wineboot makes it: drive_c and the registry file
// system.reg side by side.
bool isWinePrefixFolder(const std::string& dir);

// The prefix whose registry and system directory are watched with a drive:
// set only when the root is a prefix's drive_c.
std::optional<std::string> watchedWinePrefix(const std::string& hostRoot);

// Which folder of a prefix's Windows directory stands for WINDOWS\SYSTEM when
// there is no such folder: "syswow64" when it holds files, since a prefix
// with 32-bit support puts there what every 32-bit (and 16-bit) installer
// writes to its system directory, otherwise "system32", where 64-bit
// programs and all programs of a 32-bit prefix put theirs.
std::string wineSystemDirectoryName(const std::string& windowsHostDir);

// The drive a user means without --root and outside every drive, the host
// path of its prefix's drive_c: as Wine takes it, WINEPREFIX when it is set
// and not empty, else ~/.wine (nullopt when that holds no drive_c). A
// WINEPREFIX that names no prefix is never passed over for ~/.wine: the one
// line naming it. Either argument may be null or empty.
Result<std::optional<std::string>, ErrorLine> defaultWineDrive(const char* winePrefixVariable, const char* home);

}  // namespace torumek
