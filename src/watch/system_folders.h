#pragma once
#include <optional>
#include <vector>

#include "platform/bytes.h"
#include "platform/file_system.h"
#include "store/run_result.h"
#include "store/store_paths.h"

namespace torumek {

// The store file that says, on a Wine prefix, which folder "SYSTEM\" stands
// for in the store's file lists: one line, SYSTEM32 or SYSWOW64.
inline constexpr const char* kSystemFolderRecord = "WINESYS.DAT";

// A folder a file list takes after WINDOWS itself: its DOS pattern and the
// text its lines start with.
struct ListedFolder {
    Bytes pattern;
    Bytes prefix;
};

// The folders of a file list after WINDOWS. On a DOS drive WINDOWS\SYSTEM,
// as "SYSTEM\". On a Wine prefix WINDOWS\SYSTEM stands for system32 or for
// syswow64 by what the prefix holds at the moment, so "SYSTEM\" keeps the
// folder that the store's first list took, recorded then: no two lists of
// a store mean two folders by it. Beside system32, syswow64 is listed too,
// as "SYSWOW64\". nullopt, with the failure in `result`, when the record
// cannot be read or written or names neither folder.
std::optional<std::vector<ListedFolder>> listedFolders(FileSystem& fs, const StorePaths& paths, RunResult* result);

}  // namespace torumek
