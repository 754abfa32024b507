#pragma once
#include "browser/dropped_file.h"
#include "platform/file_system.h"
#include "store/store_paths.h"

namespace torumek {

// What became of a dropped file given to the waste bin.
enum class DropDeletion {
    Deleted,
    // Of a type that is never deleted: only its entry leaves its list.
    EntryOnly,
    // Not there, or a name that would leave its directory.
    Missing,
    // A store file the date file still names, or one when the date file
    // cannot be read.
    Protected,
    // There, but the removal failed: the file stays.
    Failed,
};

// Deletes the file when its type may be deleted. Store files that the date
// file still names are kept.
DropDeletion deleteDroppedFile(FileSystem& fs, const StorePaths& paths, const DroppedFile& file);

}  // namespace torumek
