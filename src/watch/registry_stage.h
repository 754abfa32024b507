#pragma once
#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "registry/registry_compare.h"
#include "registry/registry_limits.h"
#include "store/registry_names.h"
#include "store/run_result.h"
#include "store/store.h"

namespace torumek {

// The registry stage of a change check on a Wine prefix's drive: each of
// system.reg, user.reg and userdef.reg is copied once into the store, and
// that copy is compared with its comparison base, the newest base copy in
// the store from before today (or today's when there is no older one), so
// that a second run on the same day reports against the day's earlier base
// as the INI stage does. What Wine rewrites by itself, and what the user's
// REGSKIP.TXT names, is left out and counted. When anything else changed,
// the check file "R" + today + ".CHK" lists it, the undo file "U" + today +
// ".REG" puts the base back, and the copy of each changed file becomes
// today's base. A file without a base gets today's. While Wine runs on the
// prefix, or when a file is not Wine's or too big, the stage ends early. On
// any other drive the stage does nothing. Touches no control. What it came
// to is returned, its failure too, which `result` keeps only when no
// earlier stage failed.
RegistryOutcome RegistryStage(Platform& platform, const Store& run, RunResult& result);

// Compares the registry texts at two DOS paths; false, with the failure
// recorded, when either cannot be read.
bool compareRegistryFiles(FileSystem& fs, const Bytes& basePath, const Bytes& currentPath,
                          std::vector<RegistryChange>& changes, RunResult& result);
bool compareRegistryFiles(FileSystem& fs, const Bytes& basePath, const Bytes& currentPath, const RegistryFile& file,
                          RegistryReport& report, RunResult& result);

}  // namespace torumek
