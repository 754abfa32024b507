#include "watch/compare_files.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/cp932.h"
#include "platform/cp932_text.h"
#include "store/check_file_format.h"
#include "store/run_result.h"
#include "watch/common_lines.h"

namespace torumek {

namespace {

// Texts at positions 1..capacity. Positions after the last entry hold the
// empty text; the first of them is the list's terminator and must lie
// within the capacity too.
class PositionList {
public:
    explicit PositionList(int capacity) : capacity_(capacity) {}

    int count() const { return static_cast<int>(texts_.size()); }

    // False when the new entry's terminator would lie beyond the capacity.
    bool append(Bytes text) {
        if (count() + 2 > capacity_) return false;
        texts_.push_back(std::move(text));
        return true;
    }

    // Position 1..count()+1; the terminator reads as the empty text.
    const Bytes& at(int position) const {
        return position <= count() ? texts_[static_cast<std::size_t>(position - 1)] : empty_;
    }

    // Empties every position after `newCount`.
    void truncate(int newCount) { texts_.resize(static_cast<std::size_t>(newCount)); }

private:
    int capacity_;
    std::vector<Bytes> texts_;
    Bytes empty_;
};

// The part of an added line that marks it as a new version of a deleted
// one: up to three characters past its first ".", or its first three
// characters; counted as the name of a dragged line is.
// A view into the line: a long line with a late "." is not copied.
std::string_view updateKey(const Bytes& line) {
    const std::size_t dot = findText(line, ".");
    const std::size_t end = dot == Bytes::npos ? skipCharacters(line, 0, 3) : skipCharacters(line, dot + 1, 3);
    return std::string_view(line).substr(0, end);
}

enum class MatchResult { Done, Abandoned };

// Greedy forward matching: every base line takes the earliest equal current
// line at or after the read position; the current lines passed over on the
// way are added. A base line without an equal line is deleted, and the read
// position goes back to where its search began. Lines move into the lists,
// since the readers fill them afresh: a long line is held once.
MatchResult matchLines(LineReader& base, LineReader& current, PositionList& added, PositionList& deleted) {
    Bytes baseLine;
    Bytes currentLine;
    while (true) {
        // Between two base lines nothing is provisional, so a run of lines
        // that are the same in both files can pass by blocks.
        if (!skipCommonLines(base, current)) return MatchResult::Abandoned;
        if (!base.next(baseLine)) break;
        const int firstProvisional = added.count() + 1;
        const std::uint64_t searchStart = current.tell();
        bool found = false;
        while (current.next(currentLine)) {
            if (currentLine == baseLine) {
                found = true;
                break;
            }
            if (!added.append(std::move(currentLine))) return MatchResult::Abandoned;
        }
        if (current.failed()) return MatchResult::Abandoned;
        if (found) continue;
        if (!deleted.append(std::move(baseLine))) return MatchResult::Abandoned;
        added.truncate(firstProvisional - 1);
        if (!current.seek(searchStart)) return MatchResult::Abandoned;
    }
    if (base.failed()) return MatchResult::Abandoned;
    while (current.next(currentLine))
        if (!added.append(std::move(currentLine))) return MatchResult::Abandoned;
    return current.failed() ? MatchResult::Abandoned : MatchResult::Done;
}

class MovedMarks {
public:
    // Positions 1..kMovedMarkCapacity; false when `position` lies beyond.
    bool set(int position) {
        if (position > kMovedMarkCapacity) return false;
        marks_[static_cast<std::size_t>(position)] = true;
        return true;
    }
    std::optional<bool> get(int position) const {
        if (position > kMovedMarkCapacity) return std::nullopt;
        return marks_[static_cast<std::size_t>(position)];
    }

private:
    std::vector<bool> marks_ = std::vector<bool>(kMovedMarkCapacity + 1, false);
};

enum class WriteResult { Done, Abandoned };

WriteResult writeReport(LineWriter& out, const Bytes& baseStamp, const PositionList& added, const PositionList& deleted,
                        const Bytes& addedTag, const Bytes& deletedTag) {
    const CheckFileTexts texts;
    if (!out.writeLine(texts.headerLine(baseStamp))) return WriteResult::Abandoned;
    MovedMarks moved;

    // The added list's terminator is processed too: being empty it always
    // finds an empty deleted text, and so takes a moved mark.
    for (int p = 1; p <= added.count() + 1; ++p) {
        const Bytes& line = added.at(p);
        int sameText = 0;
        for (int k = 1; k <= deleted.count() + 1 && sameText == 0; ++k)
            if (deleted.at(k) == line) sameText = k;
        if (sameText != 0) {
            if (!moved.set(sameText)) return WriteResult::Abandoned;
            continue;
        }
        const std::string_view key = updateKey(line);
        bool updated = false;
        for (int k = 1; k <= deleted.count() && !updated; ++k) {
            const std::optional<bool> mark = moved.get(k);
            if (!mark) return WriteResult::Abandoned;
            if (!*mark && containsText(deleted.at(k), key)) updated = true;
        }
        // In parts, so that a long line is not copied to be written.
        const bool written =
            updated ? out.writeLineParts({texts.updated, line, printZoneFill(texts.updated.size() + line.size()),
                                          texts.ideographicSpace})
                    : out.writeLineParts({addedTag, line});
        if (!written) return WriteResult::Abandoned;
    }

    // An updated line's old version is listed here as deleted too. An empty
    // line writes nothing, and the lines after it are still listed.
    for (int k = 1; k <= deleted.count(); ++k) {
        const Bytes& line = deleted.at(k);
        const std::optional<bool> mark = moved.get(k);
        if (!mark) return WriteResult::Abandoned;
        if (*mark || line.empty()) continue;
        if (!out.writeLineParts({deletedTag, line})) return WriteResult::Abandoned;
    }
    return WriteResult::Done;
}

}  // namespace

CompareOutcome CompareFiles(Controls& ui, Platform& platform, const Bytes& basePath, const Bytes& currentPath,
                            const Bytes& checkPath, const Bytes& baseStamp, const Bytes& addedTag,
                            const Bytes& deletedTag, CompareFailure* failure) {
    ui.setBusyPointer(true);
    FileSystem& fs = platform.fs;
    auto abandoned = [failure](const char* step, const Bytes& path, std::string reason, bool atCapacity = false) {
        if (failure) *failure = CompareFailure{step, path, std::move(reason), atCapacity};
        return CompareOutcome::Abandoned;
    };

    // Only a file that is not there sends the run to rebuild the bases; one
    // that is there but cannot be read is an error. Either way `failure`
    // names the file.
    auto notOpened = [&](const char* step, const char* missingStep, const Bytes& path, const FsError& status) {
        if (status != FsStatus::NotFound && status != FsStatus::BadPath)
            return abandoned(step, path, openFailureText(status));
        if (failure) *failure = CompareFailure{missingStep, path, fsStatusText(status), false, path == basePath};
        return CompareOutcome::OpenFailed;
    };

    PositionList added(kAddedCapacity);
    PositionList deleted(kDeletedCapacity);
    {
        Result<std::unique_ptr<LineReader>> openedBase = fs.reader(basePath);
        if (!openedBase)
            return notOpened("opening the comparison base", kMissingBaseStep, basePath, openedBase.error());
        Result<std::unique_ptr<LineReader>> openedCurrent = fs.reader(currentPath);
        if (!openedCurrent)
            return notOpened("opening the file to compare", "finding the file to compare", currentPath,
                             openedCurrent.error());
        std::unique_ptr<LineReader> base = std::move(*openedBase);
        std::unique_ptr<LineReader> current = std::move(*openedCurrent);
        if (matchLines(*base, *current, added, deleted) == MatchResult::Abandoned) {
            if (base->failed()) return abandoned("reading the comparison base", basePath, readErrorText(*base));
            if (current->failed())
                return abandoned("reading the file to compare", currentPath, readErrorText(*current));
            return abandoned("comparing into the check file", checkPath, kCapacityText, true);
        }
    }

    // By the counts, not by the first texts: a blank line at the first
    // changed place is an entry like any other.
    if (added.count() == 0 && deleted.count() == 0) return CompareOutcome::NoChange;

    Result<std::unique_ptr<LineWriter>> opened = fs.writer(checkPath);
    if (!opened) return abandoned("writing the check file", checkPath, fsStatusText(opened.error()));
    std::unique_ptr<LineWriter> out = std::move(*opened);
    if (writeReport(*out, baseStamp, added, deleted, addedTag, deletedTag) == WriteResult::Abandoned) {
        // Only the moved marks can run out here; otherwise a line was not written.
        if (deleted.count() >= kMovedMarkCapacity)
            return abandoned("comparing into the check file", checkPath, kCapacityText, true);
        return abandoned("writing the check file", checkPath, fsStatusText(out->failure()));
    }
    const FsError status = out->commit().error();
    if (status != FsStatus::Ok) return abandoned("writing the check file", checkPath, fsStatusText(status));
    ui.setBusyPointer(false);
    return CompareOutcome::Changed;
}

std::string readErrorText(const LineReader& reader) {
    const FsError why = reader.failure();
    return why.error != 0 ? fsStatusText(why) : kReadErrorText;
}

std::string openFailureText(const FsError& status) {
    if (status == FsStatus::Failed && status.error == 0) return "not a regular file, or it cannot be read";
    return fsStatusText(status);
}

}  // namespace torumek
