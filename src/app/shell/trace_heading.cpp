#include "app/shell/trace_heading.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "app/shell/step_words.h"
#include "platform/cp932.h"
#include "platform/message_catalogue.h"
#include "store/check_file_format.h"

namespace torumek {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// What a "%s" of `format` stands for in `line`, when the line is the format
// filled with one (with `digits`, only a number).
std::optional<std::string> filledPart(std::string_view line, std::string_view format, bool digits) {
    const std::size_t at = format.find("%s");
    const std::string_view before = format.substr(0, at), after = format.substr(at + 2);
    if (!startsWith(line, before) || !endsWith(line, after) || line.size() <= before.size() + after.size())
        return std::nullopt;
    const std::string_view part = line.substr(before.size(), line.size() - before.size() - after.size());
    if (digits)
        for (char c : part)
            if ((c < '0' || c > '9') && c != '-') return std::nullopt;
    return std::string(part);
}

std::optional<std::string> filledNumber(std::string_view line, std::string_view format) {
    return filledPart(line, format, true);
}

// "not done: STEP: [PATH: ]REASON (LACKING)" with the step and what is
// lacking in the user's words when they are the command line's own.
std::optional<std::string> notDoneLine(const std::string& text) {
    constexpr std::string_view kPrefix = "not done: ";
    if (!startsWith(text, kPrefix)) return std::nullopt;
    const std::size_t colon = text.find(": ", kPrefix.size());
    if (colon == std::string::npos) return std::nullopt;
    const std::string step = text.substr(kPrefix.size(), colon - kPrefix.size());
    std::string rest = text.substr(colon + 2);
    const std::size_t open = rest.rfind(" (");
    if (open != std::string::npos && endsWith(rest, ")")) {
        const std::string lacking = rest.substr(open + 2, rest.size() - open - 3);
        rest = rest.substr(0, open) + filled(trShown(" (%s)"), {shownStepWordsInWindow(lacking)});
    }
    return filled(trShown("not done: %s: "), {shownStepWordsInWindow(step)}) + rest;
}

// "registry: N change(s) left out by the rule RULE (built in)".
std::optional<std::string> leftOutLine(const std::string& text) {
    constexpr std::string_view kPrefix = "registry: ";
    if (!startsWith(text, kPrefix)) return std::nullopt;
    std::size_t end = kPrefix.size();
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == kPrefix.size()) return std::nullopt;
    const std::string count = text.substr(kPrefix.size(), end - kPrefix.size());
    unsigned long n = 0;
    if (std::from_chars(count.data(), count.data() + count.size(), n).ec != std::errc()) return std::nullopt;
    const std::string_view words = n == 1 ? " change left out by the rule " : " changes left out by the rule ";
    if (text.compare(end, words.size(), words) != 0) return std::nullopt;
    std::string rule = text.substr(end + words.size());
    constexpr std::string_view kBuiltIn = " (built in)";
    const bool builtIn = endsWith(rule, kBuiltIn);
    if (builtIn) rule.resize(rule.size() - kBuiltIn.size());
    return filled(
               trnShown("registry: %s change left out by the rule ", "registry: %s changes left out by the rule ", n),
               {count}) +
           rule + (builtIn ? trShown(" (built in)") : "");
}

// An INI file's note on why it was not compared line by line.
std::string iniNote(const std::string& note) {
    for (const char* format :
         {trLater("(cannot be read %s; not compared line by line)"), trLater("(comparison abandoned: %s)")})
        if (const std::optional<std::string> why = filledPart(note, format, false))
            return filled(trShown(format), {*why});
    constexpr const char* kByKey = "(compared by section and key: more changes than the line comparison holds)";
    if (note == kByKey) return trShown(kByKey);
    return note;
}

// One line of the file about the run in the user's words; nullopt for a
// change, a heading of changes, or a change's own line.
std::optional<std::string> headingLine(const Bytes& line, const CheckFileTexts& texts) {
    const std::string_view l = line;
    const std::string text = cp932ToUtf8Lossy(line);
    for (const char* format : {trLater("command exit status: %s"), trLater("command ended by signal %s")})
        if (const std::optional<std::string> n = filledNumber(l, format)) return filled(trShown(format), {*n});
    if (l == "no change") return std::string(trShown("no change"));
    if (startsWith(l, "trace of: ")) return trShown("trace of: ") + text.substr(10);
    if (startsWith(l, "command not started: ")) return trShown("command not started: ") + text.substr(21);
    if (startsWith(l, "drive: ")) {
        for (const char* scope : {trLater(" (whole drive)"), trLater(" (watched folders)")})
            if (endsWith(l, scope))
                return trShown("drive: ") + text.substr(7, text.size() - 7 - std::string_view(scope).size()) +
                       trShown(scope);
        return trShown("drive: ") + text.substr(7);
    }
    if (l == "registry" || startsWith(l, "INI file ") || startsWith(l, "  ") || startsWith(l, texts.added) ||
        startsWith(l, texts.updated) || startsWith(l, texts.deleted))
        return std::nullopt;
    if (std::optional<std::string> shown = notDoneLine(text)) return shown;
    if (std::optional<std::string> shown = leftOutLine(text)) return shown;
    // Anything else as the file words it.
    return text;
}

}  // namespace

std::vector<std::string> traceHeading(const std::vector<Bytes>& traceLines) {
    const CheckFileTexts texts;
    std::vector<std::string> out;
    std::optional<std::string> iniFile;  // the heading of an INI file's lines
    for (const Bytes& line : traceLines) {
        if (startsWith(line, "INI file ")) {
            iniFile = cp932ToUtf8Lossy(std::string_view(line).substr(9));
            continue;
        }
        // Why an INI file was not compared line by line, under its heading.
        if (iniFile && startsWith(line, "  (")) {
            out.push_back(trShown("INI file ") + *iniFile + " " +
                          iniNote(cp932ToUtf8Lossy(std::string_view(line).substr(2))));
            continue;
        }
        if (!startsWith(line, "  ")) iniFile.reset();
        if (std::optional<std::string> shown = headingLine(line, texts)) out.push_back(std::move(*shown));
    }
    return out;
}

}  // namespace torumek
