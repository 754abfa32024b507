#pragma once
#include "platform/bytes.h"
#include "platform/file_system.h"
#include "store/store_paths.h"

namespace torumek {

enum class Protection {
    Free,        // no rule covers the name, or no stamp of its kind is in it
    Protected,   // the date file still names it
    Unreadable,  // a rule covers it but the date file is missing or too short
};

// Whether the delete action must keep a store file: a name of a kind the
// date file tracks is kept while it contains a stamp of that kind.
Protection protectionOf(FileSystem& fs, const StorePaths& paths, const Bytes& storeName);

}  // namespace torumek
