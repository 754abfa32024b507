#include "watch/compare_ini_by_key.h"

#include <array>
#include <vector>

#include "store/check_file_format.h"
#include "store/ini_section.h"
#include "store/run_result.h"
#include "watch/compared_pair.h"
#include "watch/seeded_hash.h"

namespace torumek {

namespace {

constexpr const char* kChangedWhileRead = "changed while it was read";

std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9U;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebU;
    return x ^ (x >> 31);
}

// Follows the sections of a file read line by line and gives a line's two
// identities within its section: the whole line, and its key (the text
// before the first "=") where it is a "key=value" line. A header stands in
// the section it opens, as the report has it.
class SectionedIds {
public:
    explicit SectionedIds(const SeededHash& hash) : hash_(hash), section_(mix(hash(""))) {}

    void enter(std::string_view line) {
        const std::string_view header = iniSectionHeader(line);
        header_ = !header.empty();
        if (header_) section_ = mix(hash_(header));
    }
    // Of the line last entered; never 0.
    std::uint64_t lineId(std::string_view line) const { return nonZero(mix(section_ ^ hash_(line))); }
    // Of the line last entered; 0 when it has no key.
    std::uint64_t keyId(std::string_view line) const {
        const std::size_t equals = line.find('=');
        if (header_ || equals == std::string_view::npos) return 0;
        return nonZero(mix(~section_ ^ hash_(line.substr(0, equals))));
    }

private:
    static std::uint64_t nonZero(std::uint64_t h) { return h == 0 ? 1 : h; }
    const SeededHash& hash_;
    std::uint64_t section_;
    bool header_ = false;
};

constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};

// Counts of base lines by a nonzero 64-bit id, open addressing, made once
// at twice the size of what is put in, so that a look-up is one probe or
// two; slots are found by index.
class IdCounts {
public:
    struct Slot {
        std::uint64_t id = 0;
        std::uint32_t base = 0;     // lines of the base with this id
        std::uint32_t matched = 0;  // of them, how many the current file holds too
    };

    explicit IdCounts(std::size_t entries) {
        std::size_t size = 16;
        while (size < 2 * entries + 16) size *= 2;
        slots_.resize(size);
        mask_ = size - 1;
    }

    // The id's slot, made when absent; kNoSlot when more ids come than
    // the table was made for.
    std::uint32_t add(std::uint64_t id) {
        std::size_t at = id & mask_;
        while (slots_[at].id != 0 && slots_[at].id != id) at = (at + 1) & mask_;
        if (slots_[at].id == 0) {
            if (2 * (used_ + 1) > slots_.size()) return kNoSlot;
            ++used_;
            slots_[at].id = id;
        }
        return static_cast<std::uint32_t>(at);
    }
    std::uint32_t find(std::uint64_t id) const {
        for (std::size_t at = id & mask_; slots_[at].id != 0; at = (at + 1) & mask_)
            if (slots_[at].id == id) return static_cast<std::uint32_t>(at);
        return kNoSlot;
    }
    Slot& at(std::uint32_t index) { return slots_[index]; }
    // Asks for the slot an id starts at ahead of its look-up: the table is
    // far bigger than the caches, and a batch of look-ups waits for memory
    // once instead of once each.
    void prefetch(std::uint64_t id) const { __builtin_prefetch(&slots_[id & mask_]); }
    void prefetchSlot(std::uint32_t index) const {
        if (index != kNoSlot) __builtin_prefetch(&slots_[index]);
    }

private:
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
};

constexpr std::size_t kBatch = 32;

// The ids of the lines of a file, handed on in batches whose slots were
// asked for first; an empty line's id is 0.
class IdBatches {
public:
    IdBatches(const SeededHash& hash, const IdCounts& table) : ids_(hash), table_(table) {}

    // False when `take` refused an id.
    template <typename Take>
    bool read(LineReader& in, const Take& take) {
        Bytes line;
        while (in.next(line)) {
            ids_.enter(line);
            const std::uint64_t id = line.empty() ? 0 : ids_.lineId(line);
            if (id != 0) table_.prefetch(id);
            batch_[count_++] = id;
            if (count_ == kBatch && !hand(take)) return false;
        }
        return hand(take);
    }

private:
    template <typename Take>
    bool hand(const Take& take) {
        for (std::size_t i = 0; i < count_; ++i)
            if (!take(batch_[i])) return false;
        count_ = 0;
        return true;
    }

    SectionedIds ids_;
    const IdCounts& table_;
    std::array<std::uint64_t, kBatch> batch_{};
    std::size_t count_ = 0;
};

}  // namespace

CompareOutcome CompareIniByKey(Controls& ui, Platform& platform, const Bytes& basePath, const Bytes& currentPath,
                               const Bytes& checkPath, const Bytes& baseStamp, const Bytes& addedTag,
                               const Bytes& deletedTag, CompareFailure* failure) {
    ui.setBusyPointer(true);
    FileSystem& fs = platform.fs;
    ComparedPair pair;
    if (const std::optional<CompareOutcome> unopened = openComparedPair(fs, basePath, currentPath, pair, failure))
        return *unopened;
    LineReader& base = *pair.base;
    LineReader& current = *pair.current;
    auto rewound = [](LineReader& reader) { return !reader.failed() && reader.seek(0); };
    auto baseFailed = [&] { return abandonedWith(failure, kReadingBase, basePath, readErrorText(base)); };
    auto currentFailed = [&] { return abandonedWith(failure, kReadingCurrent, currentPath, readErrorText(current)); };
    auto changedWhileRead = [&](const Bytes& path) {
        return abandonedWith(failure, path == basePath ? kReadingBase : kReadingCurrent, path, kChangedWhileRead);
    };

    const std::optional<std::size_t> baseLines = countedAndRewound(base);
    if (!baseLines) return baseFailed();
    const SeededHash hash;
    IdCounts lines(*baseLines);
    Bytes line;

    // Each base line's slot, so that the deleted ones are found without
    // reading or hashing the base again.
    std::vector<std::uint32_t> baseSlots;
    baseSlots.reserve(*baseLines);
    const bool counted = IdBatches(hash, lines).read(base, [&](std::uint64_t id) {
        const std::uint32_t slot = id == 0 ? kNoSlot : lines.add(id);
        if (id != 0 && slot == kNoSlot) return false;
        if (slot != kNoSlot) ++lines.at(slot).base;
        baseSlots.push_back(slot);
        return true;
    });
    if (!counted) return changedWhileRead(basePath);
    if (!rewound(base)) return baseFailed();

    // Which current lines the base holds in their section: all of them are
    // known before any is called updated, since an update needs an old line
    // that no current line matched.
    std::vector<bool> held;
    IdBatches(hash, lines).read(current, [&](std::uint64_t id) {
        const std::uint32_t slot = id == 0 ? kNoSlot : lines.find(id);
        IdCounts::Slot* counts = slot == kNoSlot ? nullptr : &lines.at(slot);
        const bool found = counts && counts->matched < counts->base;
        if (found) ++counts->matched;
        held.push_back(found || id == 0);
        return true;
    });
    if (!rewound(current)) return currentFailed();

    // The first lines of an id in the base are the ones matched.
    std::vector<bool> deleted(baseSlots.size());
    std::size_t deletions = 0;
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < baseSlots.size(); ++i) {
        if (i + kAhead < baseSlots.size()) lines.prefetchSlot(baseSlots[i + kAhead]);
        if (baseSlots[i] == kNoSlot) continue;
        IdCounts::Slot& counts = lines.at(baseSlots[i]);
        if (counts.matched > 0) {
            --counts.matched;
        } else {
            deleted[i] = true;
            ++deletions;
        }
    }

    // The keys of the deleted lines: an added line of one of them is updated.
    IdCounts oldKeys(deletions);
    if (deletions > 0) {
        SectionedIds ids(hash);
        std::size_t index = 0;
        while (base.next(line)) {
            ids.enter(line);
            if (index >= deleted.size()) return changedWhileRead(basePath);
            if (!deleted[index++]) continue;
            const std::uint64_t key = ids.keyId(line);
            if (key != 0 && oldKeys.add(key) == kNoSlot) return changedWhileRead(basePath);
        }
        if (!rewound(base)) return baseFailed();
    }

    Result<std::unique_ptr<LineWriter>> opened = fs.writer(checkPath);
    if (!opened) return abandonedWith(failure, "writing the check file", checkPath, fsStatusText(opened.error()));
    std::unique_ptr<LineWriter> out = std::move(*opened);
    const CheckFileTexts texts;
    bool written = out->writeLine(texts.headerLine(baseStamp));
    std::size_t reported = 0;

    // Added and updated lines in the current file's order, then the deleted
    // ones in the base's: the order of the line comparison's report.
    {
        SectionedIds ids(hash);
        std::size_t index = 0;
        while (written && current.next(line)) {
            ids.enter(line);
            if (index >= held.size()) return changedWhileRead(currentPath);
            if (held[index++]) continue;
            const std::uint64_t key = ids.keyId(line);
            written = key != 0 && oldKeys.find(key) != kNoSlot
                          ? out->writeLineParts({texts.updated, line, printZoneFill(texts.updated.size() + line.size()),
                                                 texts.ideographicSpace})
                          : out->writeLineParts({addedTag, line});
            ++reported;
        }
        if (current.failed()) return currentFailed();
    }
    if (deletions > 0) {
        std::size_t index = 0;
        while (written && base.next(line)) {
            if (index >= deleted.size()) return changedWhileRead(basePath);
            if (!deleted[index++]) continue;
            written = out->writeLineParts({deletedTag, line});
            ++reported;
        }
        if (base.failed()) return baseFailed();
    }
    if (!written) return abandonedWith(failure, "writing the check file", checkPath, fsStatusText(out->failure()));

    // Nothing to report: no check file when the files hold the same lines in
    // the same order; lines that only moved or blank lines still count as a
    // change, as in the line comparison.
    if (reported == 0) {
        if (!rewound(base)) return baseFailed();
        if (!rewound(current)) return currentFailed();
        const bool same = sameSequence(base, current);
        if (base.failed()) return baseFailed();
        if (current.failed()) return currentFailed();
        if (same) return CompareOutcome::NoChange;
    }
    const FsError status = out->commit().error();
    if (status != FsStatus::Ok)
        return abandonedWith(failure, "writing the check file", checkPath, fsStatusText(status));
    ui.setBusyPointer(false);
    return CompareOutcome::Changed;
}

CompareOutcome CompareIniFiles(Controls& ui, Platform& platform, const Bytes& basePath, const Bytes& currentPath,
                               const Bytes& checkPath, const Bytes& baseStamp, const Bytes& addedTag,
                               const Bytes& deletedTag, CompareFailure* failure, bool* byKey) {
    CompareFailure why;
    const CompareOutcome outcome =
        CompareFiles(ui, platform, basePath, currentPath, checkPath, baseStamp, addedTag, deletedTag, &why);
    *byKey = outcome == CompareOutcome::Abandoned && why.atCapacity;
    if (!*byKey) {
        if (failure) *failure = why;
        return outcome;
    }
    return CompareIniByKey(ui, platform, basePath, currentPath, checkPath, baseStamp, addedTag, deletedTag, failure);
}

}  // namespace torumek
