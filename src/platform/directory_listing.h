#pragma once
#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/attribute_cache.h"
#include "platform/file_system.h"

namespace torumek {

// The ordinary files of one host directory, in the host's order: regular
// files (or links to them) whose name does not begin with "." and that Wine
// does not mark hidden or system, and that `wanted` takes (every name when
// it is empty). Each comes with its status when `withStatus` asks for it
// (otherwise the status is empty). Reads the directory once and holds a
// batch of it at a time; `visit` returning false stops the walk (Ok all the same). NotFound
// when the directory is not there; Failed when it cannot be opened or read
// whole (a read error is never the end of the directory). A listing of
// every file with status of a big directory keeps what it learns of the
// files' attributes in the cache `cache` names, if any, for the next one.
using HostNameFilter = std::function<bool(std::string_view hostName)>;
using OrdinaryFileVisitor = std::function<bool(std::string_view hostName, const struct stat& status)>;
FsStatus forEachOrdinaryFile(const std::string& dir, bool withStatus, const HostNameFilter& wanted,
                             const OrdinaryFileVisitor& visit, const AttributeCacheSettings* cache = nullptr);

}  // namespace torumek
