#pragma once
#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace torumek {

// The ordinary files of one host directory, in the host's order: regular
// files (or links to them) whose name does not begin with "." and that Wine
// does not mark hidden or system, and that `wanted` takes (every name when
// it is empty). Each comes with its status when `withStatus` asks for it
// (otherwise the status is empty). Reads the directory once and holds a
// batch of it at a time; `visit` returning false stops the walk (Ok all the same). NotFound
// when the directory is not there; Failed when it cannot be opened or read
// whole (a read error is never the end of the directory).
using HostNameFilter = std::function<bool(std::string_view hostName)>;
using OrdinaryFileVisitor = std::function<bool(std::string_view hostName, const struct stat& status)>;
FsStatus forEachOrdinaryFile(const std::string& dir, bool withStatus, const HostNameFilter& wanted,
                             const OrdinaryFileVisitor& visit);

}  // namespace torumek
