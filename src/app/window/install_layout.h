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

// Where the command line program torumek lies for a window program at `programPath`: beside it in a build
// tree, in bin of the prefix once installed.
std::vector<std::string> commandLineCandidates(const std::string& programPath);

// The first of those that is there for the running program, if any.
std::optional<std::string> installedCommandLine();

// Where the message catalogues lie for a window program at `programPath`:
// "locale" beside it in a build tree, share/locale of the prefix once installed.
std::vector<std::string> localeCandidates(const std::string& programPath);

// The first of those that is a folder for the running program, if any.
std::optional<std::string> installedLocaleDirectory();

}  // namespace torumek
