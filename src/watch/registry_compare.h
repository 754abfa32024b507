#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace torumek {

// The lines a registry comparison reports, already tagged for a check file:
// first the added keys and values and the new versions of updated values, in
// the order of the current file; then the deleted keys and values and the old
// versions of updated values, in the order of the base. Each line names its
// key by its whole path, hive first: "[HKEY_LOCAL_MACHINE\\Software\\Foo]".
struct RegistryReport {
    std::vector<Bytes> addedOrUpdated;
    std::vector<Bytes> deleted;
    bool empty() const { return addedOrUpdated.empty() && deleted.empty(); }
};

// Compares two texts of one Wine registry file, value by value: a value is
// its key path, its name and its whole data, so that only real changes show
// and never the times Wine keeps or the order in which it saved. `hive`
// ("HKEY_LOCAL_MACHINE") is put before every key path. Appends to `report`;
// there is no limit on how many lines it may take.
void compareRegistry(std::string_view base, std::string_view current, std::string_view hive, RegistryReport& report);

// The same with the current file read line by line, so that only the base
// is held whole: next(line) gives each line, false at the end.
void compareRegistry(std::string_view base, const std::function<bool(std::string&)>& nextCurrentLine,
                     std::string_view hive, RegistryReport& report);

}  // namespace torumek
