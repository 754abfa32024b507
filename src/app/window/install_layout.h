#pragma once
#include <optional>
#include <string>
#include <vector>

namespace torumek {

// Where the manual lies for a window program at `programPath`: beside it in
// a build tree, under share/doc/torumek of the prefix once installed (the
// program lives in libexec/torumek).
std::vector<std::string> manualCandidates(const std::string& programPath);

// The first of those that exists for the running program, if any.
std::optional<std::string> installedManual();

}  // namespace torumek
