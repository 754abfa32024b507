/*
 * Splits texts into lines, edits them and joins them again with CR LF. The edits work on bytes and
 * report a missing section or line with false, leaving the lines unchanged.
 */
#include "ini_text.h"

#include <algorithm>
#include <cctype>

namespace torumek::demo {

namespace {
bool startsWithNoCase(const Bytes& text, const Bytes& prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        // CP932 bytes from 0x80 up can be negative as char, which tolower does not accept, hence
        // the casts.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}
bool isSectionHeader(const Bytes& line) { return !line.empty() && line.front() == '['; }
}  // namespace

std::string joinCrlf(const Lines& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

Lines splitLines(const std::string& text) {
    Lines out;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::size_t stop = end;
        if (stop > from && text[stop - 1] == '\r') --stop;
        out.push_back(text.substr(from, stop - from));
        // Without a final line feed this moves past the end and stops the loop. "a\r\nb" gives "a"
        // and "b"; "a\r\n" gives just "a".
        from = end + 1;
    }
    return out;
}

bool addToSection(Lines& lines, const Bytes& section, const Bytes& entry) {
    auto header = std::find_if(lines.begin(), lines.end(), [&](const Bytes& l) {
        // Equal length plus a matching prefix means the whole line is equal, apart from case.
        return l.size() == section.size() && startsWithNoCase(l, section);
    });
    if (header == lines.end()) return false;
    // Starting at the header lets a section without entries take one directly below it. Blank
    // lines before the next header stay after the new entry.
    auto last = header;
    for (auto it = header + 1; it != lines.end() && !isSectionHeader(*it); ++it)
        if (!it->empty()) last = it;
    lines.insert(last + 1, entry);
    return true;
}

bool replaceLineStarting(Lines& lines, const Bytes& prefix, const Bytes& replacement) {
    auto it = std::find_if(lines.begin(), lines.end(), [&](const Bytes& l) { return startsWithNoCase(l, prefix); });
    if (it == lines.end()) return false;
    *it = replacement;
    return true;
}

void appendSection(Lines& lines, const Lines& section) {
    // No second blank line is added when the text already ends with one, and none at the start of
    // an empty text.
    if (!lines.empty() && !lines.back().empty()) lines.push_back({});
    lines.insert(lines.end(), section.begin(), section.end());
}

}  // namespace torumek::demo
