#include "app/shell/trace_heading.h"

#include <optional>
#include <string_view>

#include "platform/cp932.h"
#include "platform/message_catalogue.h"
#include "store/check_file_format.h"

namespace torumek {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The number a "%s" of `format` stands for in `line`, when the line is the
// format filled with one.
std::optional<std::string> filledNumber(std::string_view line, std::string_view format) {
    const std::size_t at = format.find("%s");
    const std::string_view before = format.substr(0, at), after = format.substr(at + 2);
    if (!startsWith(line, before) || !endsWith(line, after) || line.size() <= before.size() + after.size())
        return std::nullopt;
    const std::string_view number = line.substr(before.size(), line.size() - before.size() - after.size());
    for (char c : number)
        if ((c < '0' || c > '9') && c != '-') return std::nullopt;
    return std::string(number);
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
    // What was left out or not done, as the file words it.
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
            out.push_back(trShown("INI file ") + *iniFile + " " + cp932ToUtf8Lossy(std::string_view(line).substr(2)));
            continue;
        }
        if (!startsWith(line, "  ")) iniFile.reset();
        if (std::optional<std::string> shown = headingLine(line, texts)) out.push_back(std::move(*shown));
    }
    return out;
}

}  // namespace torumek
