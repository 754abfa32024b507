#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace torumek {

// One difference between two texts of a Wine registry file. A key exists
// while its header or the header of any key below it is in the file (Wine
// writes no header for a key that has only subkeys), so a key is added or
// deleted only when it starts or stops existing.
struct RegistryChange {
    enum class Kind { KeyAdded, KeyDeleted, ValueAdded, ValueDeleted, ValueUpdated };
    Kind kind;
    std::string key;      // as Wine writes it: "Software\\\\Foo"
    std::string name;     // as Wine writes it ("\"Name\"", "@", "#class"); empty for a key
    std::string oldData;  // joined continuations; empty for an added value
    std::string newData;  // empty for a deleted value
    // Where the change stands in the base, for changes the base has (a
    // deleted key or value, the old side of an updated one).
    std::size_t baseOrder = 0;

    bool isKey() const { return kind == Kind::KeyAdded || kind == Kind::KeyDeleted; }
};

// Compares two texts of one Wine registry file value by value: a value is
// its key path, its name and its whole data, so that only real changes show
// and never the times Wine keeps or the order in which it saved. Appends,
// first what the current file has (added keys and values, updated values)
// in its order, then what only the base has, in the base's order. The
// current file comes line by line (next(line), false at the end), so only
// the base is held whole.
void compareRegistryChanges(std::string_view base, const std::function<bool(std::string&)>& nextCurrentLine,
                            std::vector<RegistryChange>& changes);
void compareRegistryChanges(std::string_view base, std::string_view current, std::vector<RegistryChange>& changes);

// The lines of a check file for a list of changes: first the added keys and
// values and the new versions of updated values, in the order of the
// current file; then the deleted keys and values and the old versions of
// updated values, in the order of the base. Each line names its key by its
// whole path, hive first, as Wine writes it:
// "[HKEY_LOCAL_MACHINE\\\\Software\\\\Foo]".
struct RegistryReport {
    std::vector<Bytes> addedOrUpdated;
    std::vector<Bytes> deleted;
    bool empty() const { return addedOrUpdated.empty() && deleted.empty(); }
};
void appendRegistryLines(const std::vector<RegistryChange>& changes, std::string_view hive, RegistryReport& report);

// compareRegistryChanges and appendRegistryLines in one step.
void compareRegistry(std::string_view base, std::string_view current, std::string_view hive, RegistryReport& report);
void compareRegistry(std::string_view base, const std::function<bool(std::string&)>& nextCurrentLine,
                     std::string_view hive, RegistryReport& report);

}  // namespace torumek
