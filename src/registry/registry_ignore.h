#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "platform/file_system.h"
#include "registry/registry_compare.h"

namespace torumek {

// A change the registry check leaves out: what Wine rewrites by itself at
// every start. Written as the report names a key, with single backslashes,
// then the value's name as Wine writes it:
//   [HKEY_LOCAL_MACHINE\System\...\0000] "DriverDateData"
// "*" stands for any characters (backslashes too) and "?" for one, without
// regard to case. A name of "*" is every value of the key; no name is the
// key's own added or deleted line.
struct RegistryIgnoreRule {
    Bytes keyPattern;
    std::optional<Bytes> namePattern;
    Bytes text;            // the rule as written, for the report
    bool shipped = false;  // one of the program's own
};

// The rules found on Wine 8 prefixes: values that Wine rewrites at every
// start, or at the first start after wineboot, with no user action.
std::vector<RegistryIgnoreRule> shippedRegistryIgnoreRules();

// The rule a line of the user's list stands for; nullopt for a blank line,
// a comment (any line not opening with "["), or a line without a "]".
std::optional<RegistryIgnoreRule> parseRegistryIgnoreRule(std::string_view line);

// The shipped rules, then the user's own from the CP932 text at DOS path
// `userList` (REGSKIP.TXT in the store) when there is one. A list that is
// there but cannot be read (or is over 1 MB) is an error, never no list.
Result<std::vector<RegistryIgnoreRule>> registryIgnoreRules(FileSystem& fs, const Bytes& userList);

// The report's line, UTF-8, for a rule that left out `count` changes:
// "registry: 1 change left out by the rule ... (built in)", or the user's
// list by `userListHost` in place of "built in".
std::string leftOutNote(size_t count, const RegistryIgnoreRule& rule, const std::string& userListHost);

// Takes out of `changes` what a rule matches, the first matching rule
// counting it: counts[i] belongs to rules[i]. `hive` is as Wine writes it.
void leaveOutIgnored(std::vector<RegistryChange>& changes, std::string_view hive,
                     const std::vector<RegistryIgnoreRule>& rules, std::vector<size_t>& counts);

// "*" and "?" over bytes, ASCII letters without regard to case.
bool wildcardMatch(std::string_view pattern, std::string_view text);

}  // namespace torumek
