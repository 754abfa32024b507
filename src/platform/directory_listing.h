#pragma once
#include <sys/stat.h>
#include <sys/types.h>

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
//
// A file whose status or attributes cannot be read fails the listing, and
// `fault` (if any) names it and tells why; an attribute read that fails is
// never taken for "no attribute", nor kept in the cache.
using HostNameFilter = std::function<bool(std::string_view hostName)>;
using OrdinaryFileVisitor = std::function<bool(std::string_view hostName, const struct stat& status)>;
struct ListingFault {
    std::string hostName;  // the file's name in the directory
    std::string reason;    // "user.DOSATTRIB: Input/output error"
};
// Reads the user.DOSATTRIB of `name` in the directory open as `dirFd` (host
// path `dir`) as getxattr does: its length, or -1 and errno; `size` 0 asks
// for the length only. Called from several threads at once. Empty: the
// system's own.
using DosAttributeReader =
    std::function<ssize_t(int dirFd, const std::string& dir, const char* name, char* buf, std::size_t size)>;
FsError forEachOrdinaryFile(const std::string& dir, bool withStatus, const HostNameFilter& wanted,
                            const OrdinaryFileVisitor& visit, const AttributeCacheSettings* cache = nullptr,
                            ListingFault* fault = nullptr, const DosAttributeReader& readAttribute = {});

}  // namespace torumek
