#include "browser/date_protection.h"

#include <array>

#include "platform/cp932_text.h"
#include "store/date_file.h"

namespace torumek {

namespace {
struct Rule {
    enum class Test { BeginsWith, Contains };
    Test test;
    std::string_view text;
    int firstLine;  // 1-based date-file lines of the kind
    int secondLine;
};

constexpr std::array<Rule, 4> kRules = {{
    {Rule::Test::BeginsWith, "S", 1, 3},      // SYSTEM.INI backups and check files
    {Rule::Test::BeginsWith, "W", 2, 4},      // WIN.INI backups and check files
    {Rule::Test::Contains, ".LST", 5, 6},     // directory file lists
    {Rule::Test::BeginsWith, "L", 5, 6},      // directory check files
}};

bool fits(const Rule& rule, const Bytes& name) {
    return rule.test == Rule::Test::BeginsWith ? beginsWith(name, rule.text) : containsText(name, rule.text);
}
}  // namespace

Protection protectionOf(FileSystem& fs, const StorePaths& paths, const Bytes& storeName) {
    for (const Rule& rule : kRules) {
        if (!fits(rule, storeName)) continue;
        const auto lines = readDateFileStart(fs, paths.dateFile(), rule.secondLine);
        if (!lines) return Protection::Unreadable;
        // An empty stamp is in every name: the whole kind is then kept.
        if (containsText(storeName, (*lines)[static_cast<std::size_t>(rule.firstLine - 1)]) ||
            containsText(storeName, (*lines)[static_cast<std::size_t>(rule.secondLine - 1)]))
            return Protection::Protected;
    }
    return Protection::Free;
}

}  // namespace torumek
