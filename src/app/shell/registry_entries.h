#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "store/registry_names.h"

namespace torumek {

// The one place that knows the registry comparison's interface and the shape of its lines, for the trace
// and the JSON report.

// The check-file lines (tagged, as R + stamp + ".CHK" holds them) of the changes between a registry file's
// text `before` and its lines now: first what was added or updated, then what was deleted.
std::vector<Bytes> registryChangeLines(std::string_view before, const std::function<bool(std::string&)>& nextLineNow,
                                       const RegistryFile& file);

// One change of a registry check file's lines, with an updated value's old and new data side by side.
struct RegistryEntryChange {
    enum class Kind { Added, Deleted, Changed };
    Kind kind = Kind::Added;
    bool isKey = false;
    Bytes keyPath;    // hive first, single backslashes: "HKEY_LOCAL_MACHINE\Software\App"
    Bytes valueName;  // "" for the default value "@" and for a key
    Bytes type;       // "REG_SZ", "REG_DWORD"... ; "" for a key
    Bytes oldData;    // as Wine writes it, for a changed or deleted value
    Bytes newData;    // for a changed or added value
};
// Lines that are no registry change (a header, a note) are passed over.
std::vector<RegistryEntryChange> registryEntryChanges(const std::vector<Bytes>& checkFileLines);

}  // namespace torumek
