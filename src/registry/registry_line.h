#pragma once
#include <optional>
#include <string_view>

#include "platform/bytes.h"

namespace torumek {

// One registry line of a check file after its tag, written and read here: "[hive\\key]" for a key,
// "[hive\\key] name=data" for a value.

// The line of a key or value as the comparison writes it: Wine's text of it in CP932. A name that begins with
// "#" and has no data gets no "=".
Bytes registryLineText(std::string_view hive, std::string_view key, std::string_view name, std::string_view data,
                       bool isKey);

// Views of a line's text, which outlives them.
struct RegistryLineParts {
    int tag = 0;            // of "追加 =", "更新 =", "削除 ="
    std::string_view path;  // between the brackets, as written
    std::string_view name;  // empty for a key
    std::string_view data;
    bool isKey = true;
};

// Splits "[path] name=data" (already UTF-8) as registryLineText() wrote it; nullopt when it has no such form.
std::optional<RegistryLineParts> splitRegistryLine(int tag, std::string_view rest);

}  // namespace torumek
