#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace torumek {

// The shape of the registry comparison's lines, for the trace and the JSON report.

// Check-file lines of the registry (tagged, without a header) as a person reads them.
std::vector<std::string> readableRegistryChanges(const std::vector<Bytes>& registryLines);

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
    Bytes keyText;    // the key path and the value name ("@" or quoted) as the check file writes them
    Bytes nameText;
};
// Lines that are no registry change (a header, a note) are passed over.
std::vector<RegistryEntryChange> registryEntryChanges(const std::vector<Bytes>& checkFileLines);

}  // namespace torumek
