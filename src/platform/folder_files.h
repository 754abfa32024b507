#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/fs_error.h"

namespace torumek {

// FileSystem::readFilesIn on the host: the regular files directly in the
// folder `hostDir` whose names end in `extension`, each opened by its name
// without following a link and read whole, by the name the folder holds.
std::map<std::string, Result<std::string>> readHostFolderFiles(const std::string& hostDir, std::string_view extension,
                                                               std::uint64_t maxBytes);

}  // namespace torumek
