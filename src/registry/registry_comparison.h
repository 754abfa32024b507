#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "registry/registry_compare.h"
#include "registry/registry_ignore.h"
#include "store/registry_names.h"

namespace torumek {

// The registry comparison's rules over the files of one check or trace: keys
// by existence, what Wine rewrites by itself and what the user's REGSKIP.TXT
// names left out and counted, the check-file lines, and the undo lines that
// put the earlier side back.
class RegistryComparison {
public:
    explicit RegistryComparison(std::vector<RegistryIgnoreRule> rules);

    // One file's changes, found by compareRegistryChanges; what the rules
    // leave out is counted. False when nothing is left.
    bool add(std::vector<RegistryChange> changes, const RegistryFile& file);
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

}  // namespace torumek
