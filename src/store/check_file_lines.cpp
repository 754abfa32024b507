#include "store/check_file_lines.h"

#include <string_view>

#include "platform/cp932_text.h"
#include "store/check_file_format.h"
#include "store/ini_section.h"

namespace torumek {

// A file's lines with the section each stands in.
class SectionedLines {
public:
    explicit SectionedLines(const std::optional<std::vector<Bytes>>& file) : lines_(file ? &*file : nullptr) {
        if (!lines_) return;
        std::size_t header = kNone;
        headerOf_.reserve(lines_->size());
        for (std::size_t i = 0; i < lines_->size(); ++i) {
            if (iniHeaderEnd((*lines_)[i]) != std::string_view::npos) header = i;
            headerOf_.push_back(header);
        }
    }

    const Bytes& line(std::size_t i) const { return (*lines_)[i]; }
    // "" before the first header.
    std::string_view section(std::size_t i) const {
        return headerOf_[i] == kNone ? std::string_view() : iniSectionHeader((*lines_)[headerOf_[i]]);
    }

    bool has(std::string_view section, const Bytes& text) const {
        if (!lines_) return false;
        for (std::size_t i = 0; i < lines_->size(); ++i)
            if ((*lines_)[i] == text && this->section(i) == section) return true;
        return false;
    }

    // Where a reported line stands: the first line for which `matches` holds,
    // at or after the last one found (the report keeps file order), then
    // from the start. A line that the other file holds in the same section
    // is passed over while another one matches: an added line is one that
    // the base did not have there, a deleted one what the current file lacks.
    template <typename Match>
    std::optional<std::size_t> find(const Match& matches, const SectionedLines& other) {
        if (!lines_) return std::nullopt;
        for (int pass = 0; pass < 4; ++pass) {
            const bool notInOther = pass < 2;
            for (std::size_t i = pass % 2 == 0 ? next_ : 0; i < lines_->size(); ++i) {
                if (!matches((*lines_)[i]) || (notInOther && other.has(section(i), (*lines_)[i]))) continue;
                next_ = i + 1;
                return i;
            }
        }
        return std::nullopt;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::vector<Bytes>* lines_;
    std::vector<std::size_t> headerOf_;
    std::size_t next_ = 0;  // where the next search in file order begins
};

namespace {

bool endsWith(const Bytes& s, const Bytes& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The text without a fill of ideographic spaces and the blanks of the
// print zone before it.
Bytes withoutFill(Bytes text, const Bytes& ideographicSpace) {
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

CheckFileReporter::CheckFileReporter(const std::optional<std::vector<Bytes>>& base,
                                     const std::optional<std::vector<Bytes>>& current)
    : sectioned_(base || current),
      baseLines_(std::make_unique<SectionedLines>(base)),
      currentLines_(std::make_unique<SectionedLines>(current)) {}

CheckFileReporter::~CheckFileReporter() = default;

Bytes CheckFileReporter::shown(const Bytes& line) {
    if (first_) {
        first_ = false;
        return withoutFill(line, texts_.ideographicSpace);
    }
    const Bytes& added = texts_.added;
    const Bytes& updated = texts_.updated;
    const Bytes& deleted = texts_.deleted;
    SectionedLines& baseLines = *baseLines_;
    SectionedLines& currentLines = *currentLines_;
    std::optional<std::size_t> at;
    const SectionedLines* from = &currentLines;
    Bytes shown = line;
    if (beginsWith(line, updated) && endsWith(line, texts_.ideographicSpace)) {
        shown = withoutFill(line, texts_.ideographicSpace);
        auto matches = [&](const Bytes& l) { return line == texts_.updatedLine(l); };
        if (sectioned_) at = currentLines.find(matches, baseLines);
        // The line as read, with any blanks it ends in.
        if (at) shown = updated + currentLines.line(*at);
    } else if (sectioned_ && beginsWith(line, added)) {
        at = currentLines.find([&](const Bytes& l) { return line.compare(added.size(), Bytes::npos, l) == 0; },
                               baseLines);
    } else if (sectioned_ && beginsWith(line, deleted)) {
        from = &baseLines;
        at = baseLines.find([&](const Bytes& l) { return line.compare(deleted.size(), Bytes::npos, l) == 0; },
                            currentLines);
    }
    if (at) {
        const std::string_view section = from->section(*at);
        // A header line stands for its own section.
        if (!section.empty() && iniHeaderEnd(from->line(*at)) == std::string_view::npos)
            shown = Bytes(section) + " " + shown;
    }
    return shown;
}

void CheckFileReporter::passOver() { first_ = false; }

std::vector<Bytes> checkFileReportLines(const std::vector<Bytes>& checkFile,
                                        const std::optional<std::vector<Bytes>>& base,
                                        const std::optional<std::vector<Bytes>>& current) {
    CheckFileReporter reporter(base, current);
    std::vector<Bytes> out;
    out.reserve(checkFile.size());
    for (const Bytes& line : checkFile) out.push_back(reporter.shown(line));
    return out;
}

}  // namespace torumek
