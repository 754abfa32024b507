#pragma once
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "store/store_paths.h"
#include "watch/trace/trace_ini.h"

namespace torumek {

// A copy the trace could not keep, for the report's list of what it could not do.
struct IniCopyFailure {
    std::string step, hostPath, reason;
};

// Keeps in the store, beside the trace file `traceFile`, each INI file of `changes` that was compared line by
// line and was there before and after COMMAND, as it was before (what the window writes back) and after (to
// see whether it changed since), under the names of traceIniCopyName by its place in `changes`. Copies an
// earlier trace left under these names go first, so that none is taken for this trace's.
std::vector<IniCopyFailure> keepIniCopies(FileSystem& fs, const StorePaths& paths, const Bytes& traceFile,
                                          const std::vector<IniFileChange>& changes, const IniFiles& before,
                                          const IniFiles& after);

}  // namespace torumek
