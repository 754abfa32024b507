#pragma once
#include <optional>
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

// The same lines one change at a time, with their parts apart.
struct ReadableRegistryChange {
    int kind = -1;  // 0 added, 1 updated, 2 deleted; -1 for a line it cannot read
    std::string key;
    std::string name;  // empty for a key itself
    std::optional<std::string> data, oldData;
    std::string text;  // the whole line, as readableRegistryLines() gives it
};
std::vector<ReadableRegistryChange> readableRegistryChangeRows(const std::vector<Bytes>& checkFileLines);

// One value's data as Wine writes it, by type as above.
std::string readableRegistryData(std::string_view wineData);

}  // namespace torumek
