#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace torumek {

// The lines of a file as the comparison reads them: CR LF or LF ends, a
// last line without an end still counts.
std::vector<Bytes> splitFileLines(std::string_view text);

// The lines of a check file as a report shows them: the fill of the header
// and of an updated line taken off, and, when the compared files have
// "[section]"s, each added, updated or deleted line led by the section it
// stands in. Added and updated lines are looked up in the current file,
// deleted ones in the base, each in file order, so that the same line in two
// sections is told apart. A line found in neither file, or standing before
// any section, gets no section. The check file itself is not changed.
std::vector<Bytes> checkFileReportLines(const std::vector<Bytes>& checkFile,
                                        const std::optional<std::vector<Bytes>>& base,
                                        const std::optional<std::vector<Bytes>>& current);

}  // namespace torumek
