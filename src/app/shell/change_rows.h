#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/file_system.h"

namespace torumek {

// One change of a check file or trace file, its texts in UTF-8.
struct ChangeRow {
    enum class Kind { Added, Updated, Deleted };
    Kind kind = Kind::Added;
    std::string where;  // a file's path; an INI file's line with its "[section]" and key; a registry key and value
    std::string oldValue, newValue;
    std::string type;  // "REG_SZ"…, "キー" for a registry key, "INI", "ファイル"
};

// What a store file holds, told by its name.
enum class ChangeFileKind { Registry, Ini, FileList, Trace, None };
ChangeFileKind changeFileKind(const Bytes& storeName);

// Every change that the lines of a store file of that kind hold, in file
// order. `iniFile` names the INI file that an INI check file compares;
// `base` and `current` are the files it compared, where they are still
// there, which tell each line's "[section]" as the report does.
std::vector<ChangeRow> changeRows(ChangeFileKind kind, const std::vector<Bytes>& lines, const std::string& iniFile,
                                  const std::optional<std::vector<Bytes>>& base = std::nullopt,
                                  const std::optional<std::vector<Bytes>>& current = std::nullopt);

// A store file's changes, read from the drive's store.
struct ChangeFile {
    ChangeFileKind kind = ChangeFileKind::None;
    bool opened = false;
    bool whole = false;  // false when a read error cut it short: the rows are those before it
    std::vector<ChangeRow> rows;
    // A trace file's lines about the run, in the user's words (traceHeading).
    std::vector<std::string> heading;
};
ChangeFile readChangeFile(FileSystem& fs, const Bytes& storeName);

// "追加", "更新", "削除".
const char* changeKindText(ChangeRow::Kind kind);

}  // namespace torumek
