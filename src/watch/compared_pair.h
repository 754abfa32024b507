#pragma once
#include <memory>
#include <optional>

#include "watch/compare_files.h"

namespace torumek {

// The two files a comparison reads, open from their start.
struct ComparedPair {
    std::unique_ptr<LineReader> base;
    std::unique_ptr<LineReader> current;
};

// Opens both files, or gives the comparison's outcome without them: only a
// file that is not there is OpenFailed (the run rebuilds its bases); one
// that is there but cannot be opened is Abandoned, named in `failure`.
std::optional<CompareOutcome> openComparedPair(FileSystem& fs, const Bytes& basePath, const Bytes& currentPath,
                                               ComparedPair& pair, CompareFailure* failure);

inline constexpr const char* kReadingBase = "reading the comparison base";
inline constexpr const char* kReadingCurrent = "reading the file to compare";

// Abandoned, with what was being done, the file and why in `failure`.
CompareOutcome abandonedWith(CompareFailure* failure, const char* step, const Bytes& path, std::string reason);

// The number of lines from where `reader` stands to its end, and the reader
// back at its start; none when it fails to read or to go back. A table made
// at its size is made once.
std::optional<std::size_t> countedAndRewound(LineReader& reader);

// True when both readers, from where they stand, give the same lines in the
// same order.
bool sameSequence(LineReader& base, LineReader& current);

}  // namespace torumek
