#pragma once
#include <optional>
#include <string>
#include <vector>

namespace torumek {

// Where the command line program torumek lies for a window program at `programPath`: beside it in a build
// tree, in bin of the prefix once installed (the window program lives in libexec/torumek).
std::vector<std::string> commandLineCandidates(const std::string& programPath);

// The first of those that is there for the running program, if any.
std::optional<std::string> installedCommandLine();

}  // namespace torumek
