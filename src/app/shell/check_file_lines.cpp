#include "app/shell/check_file_lines.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/cp932.h"
#include "watch/print_zone.h"

namespace torumek {

namespace {

// The section header a line is, "[windows]" of " [windows] ; comment".
std::optional<Bytes> sectionHeader(const Bytes& line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == Bytes::npos || line[start] != '[') return std::nullopt;
    const std::size_t end = line.find(']', start);
    if (end == Bytes::npos) return std::nullopt;
    return line.substr(start, end - start + 1);
}

// A file's lines with the section each stands in.
struct SectionedLines {
    std::vector<Bytes> lines;
    std::vector<Bytes> sections;  // "" before the first header
    std::set<std::pair<Bytes, Bytes>> pairs;
    std::size_t next = 0;  // where the next search in file order begins

    explicit SectionedLines(const std::optional<std::vector<Bytes>>& file) {
        if (!file) return;
        lines = *file;
        Bytes section;
        for (const Bytes& line : lines) {
            if (auto header = sectionHeader(line)) section = *header;
            sections.push_back(section);
            pairs.emplace(section, line);
        }
    }

    bool has(const Bytes& section, const Bytes& line) const { return pairs.count({section, line}) != 0; }

    // Where a reported line stands: the first line for which `matches` holds,
    // at or after the last one found (the report keeps file order), then
    // from the start. A line that the other file holds in the same section
    // is passed over while another one matches: an added line is one that
    // the base did not have there, a deleted one what the current file lacks.
    template <typename Match>
    std::optional<std::size_t> find(const Match& matches, const SectionedLines& other) {
        for (int pass = 0; pass < 4; ++pass) {
            const bool notInOther = pass < 2;
            for (std::size_t i = pass % 2 == 0 ? next : 0; i < lines.size(); ++i) {
                if (!matches(lines[i]) || (notInOther && other.has(sections[i], lines[i]))) continue;
                next = i + 1;
                return i;
            }
        }
        return std::nullopt;
    }
};

bool startsWith(const Bytes& s, const Bytes& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
bool endsWith(const Bytes& s, const Bytes& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The text without a fill of ideographic spaces and the blanks of the
// print zone before it.
Bytes withoutFill(Bytes text) {
    const Bytes ideographicSpace = sj("　");
    if (!endsWith(text, ideographicSpace)) return text;
    while (endsWith(text, ideographicSpace)) text.resize(text.size() - ideographicSpace.size());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

std::vector<Bytes> splitFileLines(std::string_view text) {
    std::vector<Bytes> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.emplace_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

std::vector<Bytes> checkFileReportLines(const std::vector<Bytes>& checkFile,
                                        const std::optional<std::vector<Bytes>>& base,
                                        const std::optional<std::vector<Bytes>>& current) {
    const Bytes added = sj("追加 =");
    const Bytes updated = sj("更新 =");
    const Bytes deleted = sj("削除 =");
    const Bytes updatedEnd = sj("　");
    const bool sectioned = base || current;
    SectionedLines baseLines(base);
    SectionedLines currentLines(current);

    std::vector<Bytes> out;
    for (std::size_t n = 0; n < checkFile.size(); ++n) {
        const Bytes& line = checkFile[n];
        if (n == 0) {
            out.push_back(withoutFill(line));
            continue;
        }
        std::optional<Bytes> section;
        Bytes shown = line;
        if (startsWith(line, updated) && endsWith(line, updatedEnd)) {
            shown = withoutFill(line);
            if (sectioned) {
                const auto at = currentLines.find(
                    [&](const Bytes& l) { return padToNextPrintZone(updated + l) + updatedEnd == line; }, baseLines);
                if (at) {
                    section = currentLines.sections[*at];
                    // The line as read, with any blanks it ends in.
                    shown = updated + currentLines.lines[*at];
                }
            }
        } else if (sectioned && startsWith(line, added)) {
            const auto at = currentLines.find([&](const Bytes& l) { return added + l == line; }, baseLines);
            if (at) section = currentLines.sections[*at];
        } else if (sectioned && startsWith(line, deleted)) {
            const auto at = baseLines.find([&](const Bytes& l) { return deleted + l == line; }, currentLines);
            if (at) section = baseLines.sections[*at];
        }
        const Bytes text = shown.substr(std::min(shown.size(), added.size()));
        if (section && !section->empty() && !sectionHeader(text)) shown = *section + " " + shown;
        out.push_back(shown);
    }
    return out;
}

}  // namespace torumek
