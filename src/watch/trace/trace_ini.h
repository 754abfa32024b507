#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/file_system.h"
#include "platform/fs_error.h"

namespace torumek {

// The ".ini" files directly in a Windows folder (any case), by host name: their bytes, or why they could not
// be read (no regular file, larger than an INI file can sensibly be, or the call that failed and its errno).
// The Windows folder is at DOS path `dosWindows`.
using IniFiles = std::map<std::string, Result<std::string>>;
IniFiles readIniFiles(FileSystem& fs, const Bytes& dosWindows);

// The INI lines one file gained, lost or changed, as the change check reports WIN.INI: "[section] 追加 =..."
// in CP932, through the same comparisons and check-file rules.
struct IniFileChange {
    std::string hostPath;
    enum class Status { Compared, Unread, Abandoned };
    Status status = Status::Compared;
    std::vector<Bytes> lines;
    // Unread: why, before or after the command ("after: opening: Permission denied"); Abandoned: why; UTF-8.
    std::string unread;
    // Compared by section and key: more changes than the line comparison holds.
    bool byKey = false;
};

// Each file of `before` or `after` whose bytes differ, in name order; an added file is compared against an
// empty one, a deleted one against an empty current file.
std::vector<IniFileChange> compareIniFiles(const IniFiles& before, const IniFiles& after,
                                           const std::string& windowsHostDir, const Bytes& stamp);

}  // namespace torumek
