#pragma once
#include "watch/compare_files.h"

namespace torumek {

// Compares two file lists file by file, keyed by the name before each
// line's time: a name only the current list holds is added, a name whose
// time changed is updated (its old line deleted too, as CompareFiles has
// it), a line only the base holds is deleted. Same arguments, outcomes and
// check-file format as CompareFiles, but no capacity and linear time, so it
// serves where CompareFiles gives up on a big drive.
CompareOutcome CompareFileListsByName(Controls& ui, Platform& platform, const Bytes& basePath, const Bytes& currentPath,
                                      const Bytes& checkPath, const Bytes& baseStamp, const Bytes& addedTag,
                                      const Bytes& deletedTag, CompareFailure* failure = nullptr);

}  // namespace torumek
