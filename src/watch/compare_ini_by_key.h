#pragma once
#include "watch/compare_files.h"

namespace torumek {

// Compares two INI files by section and key: a line only the current file
// holds in its section is added, or updated when the base holds a line of
// the same key there that the current file lacks (that old line deleted too,
// as CompareFiles has it); a line only the base holds in its section is
// deleted. Empty lines are never listed. Same arguments, outcomes and
// check-file format as CompareFiles, but no capacity and linear time, so it
// serves where CompareFiles gives up on a big file.
CompareOutcome CompareIniByKey(Controls& ui, Platform& platform, const Bytes& basePath, const Bytes& currentPath,
                               const Bytes& checkPath, const Bytes& baseStamp, const Bytes& addedTag,
                               const Bytes& deletedTag, CompareFailure* failure = nullptr);

// CompareFiles, and CompareIniByKey where it would give up at its capacity;
// `byKey` says which result stands.
CompareOutcome CompareIniFiles(Controls& ui, Platform& platform, const Bytes& basePath, const Bytes& currentPath,
                               const Bytes& checkPath, const Bytes& baseStamp, const Bytes& addedTag,
                               const Bytes& deletedTag, CompareFailure* failure, bool* byKey);

}  // namespace torumek
