#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "registry/registry_compare.h"
#include "registry/registry_ignore.h"
#include "store/registry_names.h"

namespace torumek {

// The one place that knows the registry comparison's interface and the shape of its lines, for the trace
// and the JSON report.

// The registry check's rules over the registry files of a trace: keys by existence, what Wine rewrites by
// itself and what the user's REGSKIP.TXT names left out and counted, and the undo file that puts the first
// snapshot's registry back.
class TraceRegistryComparison {
public:
    explicit TraceRegistryComparison(std::vector<RegistryIgnoreRule> rules);

    // One registry file: its text `before` against its lines now.
    void compare(std::string_view before, const std::function<bool(std::string&)>& nextLineNow,
                 const RegistryFile& file);

    // The check-file lines (tagged, as R + stamp + ".CHK" holds them) of every file compared: first what was
    // added or updated, then what was deleted.
    std::vector<Bytes> lines() const;
    // The undo file's lines, its version line first; none when nothing changed.
    std::vector<std::u16string> undoLines() const;
    // Check-file lines of the changes the undo file names in comments only.
    std::vector<Bytes> notUndoneLines() const;

    struct LeftOut {
        size_t count;
        RegistryIgnoreRule rule;
    };
    // Each rule that left out a change.
    std::vector<LeftOut> leftOut() const;

private:
    std::vector<RegistryIgnoreRule> rules_;
    std::vector<size_t> counts_;
    RegistryReport report_;
    std::vector<std::u16string> undo_;
    RegistryReport notUndone_;
};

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
