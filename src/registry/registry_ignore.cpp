/*
 * Decides which registry changes are left out of a comparison and counts them for each rule.
 * registryIgnoreRules puts the built-in rules first and the user's after them, both read by
 * parseRegistryIgnoreRule from the same one-line form. leaveOutIgnored then builds the full path
 * of each change, hive first and with single backslashes, and tests it against the rules with
 * wildcardMatch. Counts are matched to rules by index, so the rule list must keep its order
 * between calls that share a counts vector.
 */
#include "registry/registry_ignore.h"

#include <optional>
#include <string>

#include "platform/cp932.h"
#include "registry/wine_escapes.h"

namespace torumek {

namespace {

// Only A to Z are folded, whatever the locale; other bytes must match exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Wine's "\\\\" between keys as the single backslash a person writes.
Bytes singleBackslashes(std::string_view path) {
    Bytes out;
    out.reserve(path.size());
    // The text between doubled backslashes goes in whole.
    size_t run = 0;
    for (size_t i = path.find('\\'); i != std::string_view::npos && i + 1 < path.size(); i = path.find('\\', i + 1)) {
        // A lone backslash stays inside the run. For a doubled one the first is kept and the
        // second skipped: with "Software" before it, the run ends after index 8 and the next
        // starts at 10.
        if (path[i + 1] != '\\') continue;
        out.append(path, run, i + 1 - run);
        run = i + 2;
        ++i;
    }
    out.append(path, run);
    return out;
}

Bytes trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return Bytes(s);
}

// A rule without a name covers the key's own appearance or removal, not the values in it; those
// need a rule with a name pattern, which may be "*".
bool matches(const RegistryIgnoreRule& rule, const Bytes& keyPath, const RegistryChange& change) {
    if (!wildcardMatch(rule.keyPattern, keyPath)) return false;
    if (!rule.namePattern) return change.isKey();
    return !change.isKey() && wildcardMatch(*rule.namePattern, wineEscapesToCp932(change.name));
}

}  // namespace

// The whole text must match, not a part of it. "*" also runs across backslashes and so over
// several key levels, while "?" stands for exactly one byte.
bool wildcardMatch(std::string_view pattern, std::string_view text) {
    size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    // Up to the first "*" a difference ends it: most paths part from a
    // rule's within its first words.
    for (; p < pattern.size() && t < text.size() && pattern[p] != '*'; ++p, ++t)
        if (pattern[p] != '?' && pattern[p] != text[t] && lower(pattern[p]) != lower(text[t])) return false;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(text[t]))) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            // Back to just after the latest "*", which now takes one more character. With "a*c" on
            // "abcbc" the first "c" matches too early; the retry moves on until the last "c" ends
            // both. Earlier stars never need another try.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Stars left over match nothing, so "a*" accepts "a"; any other pattern character left over is
    // a mismatch.
    return p == pattern.size();
}

std::optional<RegistryIgnoreRule> parseRegistryIgnoreRule(std::string_view line) {
    const Bytes text = trimmed(line);
    if (text.empty() || text[0] != '[') return std::nullopt;
    const size_t split = text.find("] ");
    RegistryIgnoreRule rule;
    rule.text = text;
    if (split == Bytes::npos) {
        if (text.back() != ']') return std::nullopt;
        rule.keyPattern = text.substr(1, text.size() - 2);
    } else {
        rule.keyPattern = text.substr(1, split - 1);
        // The name keeps its quotes, so they are part of the pattern and are compared like other
        // characters.
        const Bytes name = trimmed(std::string_view(text).substr(split + 2));
        if (!name.empty()) rule.namePattern = name;
    }
    if (rule.keyPattern.empty()) return std::nullopt;
    return rule;
}

std::vector<RegistryIgnoreRule> shippedRegistryIgnoreRules() {
    // Paths are written as leaveOutIgnored builds them, with the hive name first and single
    // backslashes.
    static const char* const kRules[] = {
        // Every start stamps the display adapter's driver date (and the
        // day's date in DriverDate).
        R"([HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Class\{4D36E968-E325-11CE-BFC1-08002BE10318}\0000] "DriverDateData")",
        R"([HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Class\{4D36E968-E325-11CE-BFC1-08002BE10318}\0000] "DriverDate")",
        // wineboot writes the class names, the next start takes them out.
        R"([HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Class\{4D36E968-E325-11CE-BFC1-08002BE10318}] @)",
        R"([HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Class\{4D36E96E-E325-11CE-BFC1-08002BE10318}] @)",
        // The first start after wineboot -i takes out this empty key.
        R"([HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\NetworkCards])",
        // A start with a display, or without one after one with, writes the
        // monitor's size.
        R"([HKEY_LOCAL_MACHINE\System\CurrentControlSet\Enum\DISPLAY\Default_Monitor\*\Properties\{233a9ef3-afc4-4abd-b564-c32f21f1535b}\*] @)",
    };
    std::vector<RegistryIgnoreRule> rules;
    for (const char* text : kRules) {
        // The result is used without a test, so a text added above must be one that
        // parseRegistryIgnoreRule accepts.
        std::optional<RegistryIgnoreRule> rule = parseRegistryIgnoreRule(text);
        rule->shipped = true;
        rules.push_back(std::move(*rule));
    }
    return rules;
}

void leaveOutIgnored(std::vector<RegistryChange>& changes, std::string_view hive,
                     const std::vector<RegistryIgnoreRule>& rules, std::vector<size_t>& counts) {
    // Counts from earlier calls are kept, so the totals add up over several files.
    counts.resize(rules.size(), 0);
    if (rules.empty()) return;
    const Bytes hivePath = singleBackslashes(wineEscapesToCp932(hive));
    size_t kept = 0;
    // A key's changes come together: its path is made once for them.
    std::optional<std::string> lastKey;
    Bytes keyPath;
    for (size_t i = 0; i < changes.size(); ++i) {
        // The optional tells "no key yet" from an empty key, for which the path must still be
        // built. lastKey is a copy because the change it came from may be moved from below.
        if (!lastKey || *lastKey != changes[i].key) {
            lastKey = changes[i].key;
            keyPath = hivePath;
            keyPath += '\\';
            keyPath += singleBackslashes(wineEscapesToCp932(changes[i].key));
        }
        bool left = false;
        for (size_t r = 0; r < rules.size() && !left; ++r) {
            if (!matches(rules[r], keyPath, changes[i])) continue;
            // The search ends at the first rule that matches, so a change is counted once even
            // when several rules cover it.
            ++counts[r];
            left = true;
        }
        if (!left) {
            // What is kept moves forward in its order: if the second of three changes is left out,
            // the third goes to index 1 and the resize cuts the list to two.
            if (kept != i) changes[kept] = std::move(changes[i]);
            ++kept;
        }
    }
    changes.resize(kept);
}

Result<std::vector<RegistryIgnoreRule>> registryIgnoreRules(FileSystem& fs, const Bytes& userList) {
    std::vector<RegistryIgnoreRule> rules = shippedRegistryIgnoreRules();
    const Result<std::string> text = fs.readBytes(userList, 1u << 20);
    // A list that doesn't exist means built-in rules only. Other read errors are returned, so the
    // user's rules are not silently ignored.
    if (text.status() == FsStatus::NotFound) return rules;
    if (!text) return text.error();
    size_t pos = 0;
    while (pos < text->size()) {
        size_t end = text->find('\n', pos);
        if (end == std::string::npos) end = text->size();
        // Lines that are no rule, such as blank ones or notes that don't open with "[", are passed
        // over.
        if (auto rule = parseRegistryIgnoreRule(std::string_view(*text).substr(pos, end - pos)))
            rules.push_back(std::move(*rule));
        pos = end + 1;
    }
    return rules;
}

std::string leftOutNote(size_t count, const RegistryIgnoreRule& rule, const std::string& userListHost) {
    return "registry: " + std::to_string(count) + (count == 1 ? " change" : " changes") + " left out by the rule " +
           cp932ToUtf8Lossy(rule.text) + (rule.shipped ? " (built in)" : " (" + userListHost + ")");
}

}  // namespace torumek
