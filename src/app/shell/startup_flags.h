#pragma once
#include <optional>

#include "platform/bytes.h"
#include "platform/file_system.h"

namespace torumek {

// What the store's flag files say a start does: OPEN's first line ("CHK" or
// "ICO", anything else no check), SRH (the INI stage only), and whether the
// date file's backup is there to be put back. A file that is missing,
// cannot be opened or has no line counts as absent.
struct StartupFlags {
    std::optional<Bytes> open;
    bool iniOnly = false;
    bool dateBackup = false;
};
StartupFlags readStartupFlags(FileSystem& fs);

// The mode of the change check a start runs; none without OPEN's "CHK" or
// "ICO", or without a store (no current directory).
std::optional<int> startupCheckMode(FileSystem& fs, const StartupFlags& flags);

// OPEN with the line that says whether a start minimises ("ICO") or not
// ("CHK"); false when it could not be written.
bool writeOpenFlag(FileSystem& fs, bool minimise);
// OPEN taken away; false when it could not be (a missing OPEN too).
bool removeOpenFlag(FileSystem& fs);
// SRH written or taken away; what came of it is not told.
void setIniOnlyFlag(FileSystem& fs, bool on);

}  // namespace torumek
