#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/file_system.h"
#include "registry/registry_comparison.h"
#include "store/registry_names.h"
#include "watch/trace/trace_step_fault.h"

namespace torumek {

// The prefix's registry files before the command: each one's text, or none for a file that is missing or
// too big to compare.
using RegistryTexts = std::map<const RegistryFile*, std::optional<std::string>>;

// A read error of one of them ends the trace before the command runs.
Result<RegistryTexts, TraceStepFault> readRegistryTexts(FileSystem& fs);

// What the registry comparison of a trace found.
struct TraceRegistryChanges {
    std::vector<Bytes> lines;  // as RegistryComparison::lines()
    std::vector<std::u16string> undo;
    std::vector<Bytes> notUndone;
    std::vector<RegistryComparison::LeftOut> leftOut;
    std::string ignoreList;  // the host path of the user's REGSKIP.TXT, for the lines of its rules
};

// Each registry file now against its text `before`, by the check's rules and the user's list at DOS path
// `ignoreList`. A file that cannot be read is left out, the others stand; each such file is a fault.
// nullopt, with its fault, when the list cannot be read.
std::optional<TraceRegistryChanges> compareTraceRegistry(FileSystem& fs, const Bytes& ignoreList,
                                                         const RegistryTexts& before,
                                                         std::vector<TraceStepFault>& faults);

}  // namespace torumek
