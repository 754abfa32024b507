#include "watch/compare_file_lists_by_name.h"

#include <memory>
#include <optional>
#include <vector>

#include "store/check_file_format.h"
#include "store/run_result.h"
#include "watch/compared_pair.h"
#include "watch/seeded_hash.h"

namespace torumek {

namespace {

constexpr std::size_t kTimeLength = 19;  // "YYYY/MM/DD HH:MM:SS"
constexpr std::uint64_t kNoTime = (std::uint64_t{1} << 47) - 1;
constexpr const char* kChangedWhileRead = "changed while it was read";

// A list line split into the name part (with its fill) and its time as
// fourteen digits. A line that does not end in a time is all name.
struct ListLine {
    std::string_view name;
    std::uint64_t time = kNoTime;
};

ListLine splitLine(std::string_view line) {
    if (line.size() <= kTimeLength) return {line};
    const std::string_view tail = line.substr(line.size() - kTimeLength);
    constexpr std::string_view shape = "0000/00/00 00:00:00";
    std::uint64_t time = 0;
    for (std::size_t i = 0; i < kTimeLength; ++i) {
        if (shape[i] != '0') {
            if (tail[i] != shape[i]) return {line};
        } else if (tail[i] >= '0' && tail[i] <= '9') {
            time = time * 10 + static_cast<std::uint64_t>(tail[i] - '0');
        } else {
            return {line};
        }
    }
    return {line.substr(0, line.size() - kTimeLength), time};
}

// The base list's lines by name hash, open addressing. A slot is the name's
// hash (0: empty) and its time, with a mark once a current line equal to it
// was found. Each base line has a slot of its own, remembered in the base's
// order, so that the report of the deleted lines needs no look-up.
class BaseLines {
public:
    // Seven of eight slots full: a found name is a few probes away, and the
    // table stays small beside the plain tools' memory.
    BaseLines(std::size_t lines, const SeededHash& hash) : hash_(hash), slots_(lines + lines / 7 + 16) {
        order_.reserve(lines);
    }

    // False when more lines come than were counted: the base changed.
    bool insert(const ListLine& line) {
        if (order_.size() + 1 >= slots_.size()) return false;
        const std::uint64_t key = keyOf(line.name);
        std::size_t at = start(key);
        while (slots_[at].key != 0) at = next(at);
        slots_[at] = {key, line.time};
        order_.push_back(static_cast<std::uint32_t>(at));
        return true;
    }

    enum class Found { Same, SameName, None };

    // For a current line: an equal base line not yet matched takes the mark.
    Found match(const ListLine& line) {
        const std::uint64_t key = keyOf(line.name);
        bool sameName = false;
        for (std::size_t at = start(key); slots_[at].key != 0; at = next(at)) {
            Slot& slot = slots_[at];
            if (slot.key != key) continue;
            sameName = true;
            if (slot.time() == line.time && !(slot.value & kMatched)) {
                slot.value |= kMatched;
                return Found::Same;
            }
        }
        return sameName ? Found::SameName : Found::None;
    }

    // For the `index`th base line again, in the base's order: whether a
    // current line equal to it was found; nullopt when the line is not the
    // one inserted there (the base changed while it was read).
    std::optional<bool> found(std::size_t index, const ListLine& line) const {
        if (index >= order_.size()) return std::nullopt;
        const Slot& slot = slots_[order_[index]];
        if (slot.time() != line.time) return std::nullopt;
        return (slot.value & kMatched) != 0;
    }
    std::size_t lines() const { return order_.size(); }

private:
    static constexpr std::uint64_t kMatched = std::uint64_t{1} << 62;

    struct Slot {
        std::uint64_t key = 0;
        std::uint64_t value = 0;
        std::uint64_t time() const { return value & kNoTime; }
    };

    std::uint64_t keyOf(std::string_view name) const {
        const std::uint64_t h = hash_(name);
        return h == 0 ? 1 : h;
    }
    std::size_t start(std::uint64_t key) const { return key % slots_.size(); }
    std::size_t next(std::size_t at) const { return at + 1 == slots_.size() ? 0 : at + 1; }

    const SeededHash& hash_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> order_;
};

}  // namespace

CompareOutcome CompareFileListsByName(Controls& ui, Platform& platform, const Bytes& basePath, const Bytes& currentPath,
                                      const Bytes& checkPath, const Bytes& baseStamp, const Bytes& addedTag,
                                      const Bytes& deletedTag, CompareFailure* failure) {
    ui.setBusyPointer(true);
    FileSystem& fs = platform.fs;

    ComparedPair pair;
    if (const std::optional<CompareOutcome> unopened = openComparedPair(fs, basePath, currentPath, pair, failure))
        return *unopened;
    LineReader* const base = pair.base.get();
    LineReader* const current = pair.current.get();

    const std::optional<std::size_t> baseLines = countedAndRewound(*base);
    if (!baseLines) return abandonedWith(failure, kReadingBase, basePath, readErrorText(*base));
    const SeededHash hash;
    BaseLines table(*baseLines, hash);
    Bytes line;
    while (base->next(line))
        if (!line.empty() && !table.insert(splitLine(line)))
            return abandonedWith(failure, kReadingBase, basePath, kChangedWhileRead);
    if (base->failed() || !base->seek(0)) return abandonedWith(failure, kReadingBase, basePath, readErrorText(*base));

    Result<std::unique_ptr<LineWriter>> opened = fs.writer(checkPath);
    if (!opened) return abandonedWith(failure, "writing the check file", checkPath, fsStatusText(opened.error()));
    std::unique_ptr<LineWriter> out = std::move(*opened);
    const CheckFileTexts texts;
    bool written = out->writeLine(texts.headerLine(baseStamp));
    std::size_t reported = 0;

    // Added and updated files in the current list's order, then the deleted
    // lines in the base's: the order of the line comparison's report.
    while (written && current->next(line)) {
        if (line.empty()) continue;
        const BaseLines::Found found = table.match(splitLine(line));
        if (found == BaseLines::Found::Same) continue;
        written = out->writeLine(found == BaseLines::Found::SameName ? texts.updatedLine(line) : addedTag + line);
        ++reported;
    }
    if (current->failed()) return abandonedWith(failure, kReadingCurrent, currentPath, readErrorText(*current));
    std::size_t index = 0;
    while (written && base->next(line)) {
        if (line.empty()) continue;
        const std::optional<bool> found = table.found(index++, splitLine(line));
        if (!found) return abandonedWith(failure, kReadingBase, basePath, kChangedWhileRead);
        if (*found) continue;
        written = out->writeLine(deletedTag + line);
        ++reported;
    }
    if (base->failed()) return abandonedWith(failure, kReadingBase, basePath, readErrorText(*base));
    if (written && index != table.lines()) return abandonedWith(failure, kReadingBase, basePath, kChangedWhileRead);
    if (!written) return abandonedWith(failure, "writing the check file", checkPath, fsStatusText(out->failure()));

    // Nothing to report and nothing moved: as the line comparison, no check
    // file. Lines that only moved still count as a change.
    if (reported == 0) {
        if (!base->seek(0) || !current->seek(0))
            return abandonedWith(failure, kReadingBase, basePath, readErrorText(*base));
        const bool same = sameSequence(*base, *current);
        if (base->failed()) return abandonedWith(failure, kReadingBase, basePath, readErrorText(*base));
        if (current->failed()) return abandonedWith(failure, kReadingCurrent, currentPath, readErrorText(*current));
        if (same) return CompareOutcome::NoChange;
    }
    const FsError status = out->commit().error();
    if (status != FsStatus::Ok)
        return abandonedWith(failure, "writing the check file", checkPath, fsStatusText(status));
    ui.setBusyPointer(false);
    return CompareOutcome::Changed;
}

}  // namespace torumek
