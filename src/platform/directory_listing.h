#pragma once
#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>

namespace torumek {

// The ordinary files of one host directory, in the host's order: regular
// files (or links to them) whose name does not begin with "." and that Wine
// does not mark hidden or system, and that `wanted` takes (every name when
// it is empty). Each comes with its status when `withStatus` asks for it
// (otherwise the status is empty). Reads the directory once and holds none
// of it; `visit` returning false stops the walk. False when the directory
// cannot be opened.
using HostNameFilter = std::function<bool(std::string_view hostName)>;
using OrdinaryFileVisitor = std::function<bool(std::string_view hostName, const struct stat& status)>;
bool forEachOrdinaryFile(const std::string& dir, bool withStatus, const HostNameFilter& wanted,
                         const OrdinaryFileVisitor& visit);

}  // namespace torumek
