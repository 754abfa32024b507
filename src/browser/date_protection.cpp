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
    WatchedKind kind;  // whose pair of date-file lines keeps the name
};

constexpr std::array<Rule, 4> kRules = {{
    {Rule::Test::BeginsWith, "S", WatchedKind::SystemIni},  // SYSTEM.INI backups and check files
    {Rule::Test::BeginsWith, "W", WatchedKind::WinIni},     // WIN.INI backups and check files
    {Rule::Test::Contains, ".LST", WatchedKind::FileList},  // directory file lists
    {Rule::Test::BeginsWith, "L", WatchedKind::FileList},   // directory check files
}};

// `name` is upper-cased: store names are matched without regard to case, so
// a base stored as "261205.lst" is as safe as "261205.LST".
bool fits(const Rule& rule, const Bytes& name) {
    return rule.test == Rule::Test::BeginsWith ? beginsWith(name, rule.text) : containsText(name, rule.text);
}
}  // namespace

Protection protectionOf(FileSystem& fs, const StorePaths& paths, const Bytes& storeName) {
    const Bytes name = upperAscii(storeName);
    for (const Rule& rule : kRules) {
        if (!fits(rule, name)) continue;
        const auto pair = readPair(fs, paths.dateFile(), rule.kind);
        if (!pair) return Protection::Unreadable;
        // An empty stamp is in every name: the whole kind is then kept.
        if (containsText(name, upperAscii((*pair)[0])) || containsText(name, upperAscii((*pair)[1])))
            return Protection::Protected;
    }
    return Protection::Free;
}

}  // namespace torumek
