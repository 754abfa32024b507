#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace torumek {

// The lines of a registry check file (the fill of its header and updated
// lines taken off) as a person reads them, in UTF-8: an updated value is
// one line with its new and its old data ("… (was …)"), its old line among
// the deletions left out; key paths with single backslashes; Wine's escapes
// decoded; data by type: REG_SZ "text", REG_EXPAND_SZ "text", REG_MULTI_SZ
// ["a", "b"], REG_DWORD 0x00000010 (16), REG_QWORD, REG_BINARY 01 02 ….
// A line it cannot read stays as it is.
std::vector<std::string> readableRegistryLines(const std::vector<Bytes>& checkFileLines);

// One value's data as Wine writes it, by type as above.
std::string readableRegistryData(std::string_view wineData);

}  // namespace torumek
