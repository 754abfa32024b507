#include "watch/compare_ini_by_key.h"

#include <vector>

#include "store/run_result.h"
#include "watch/check_file_format.h"
#include "watch/compared_pair.h"
#include "watch/ini_section.h"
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

// A line's two identities within its section: the whole line, and its key
// (the text before the first "=") where it is a "key=value" line.
struct LineIds {
    std::uint64_t line = 0;
    std::uint64_t key = 0;  // 0: no key
};

// Follows the sections of a file read line by line. A header stands in
// the section it opens, as the report has it.
class SectionedIds {
public:
    explicit SectionedIds(const SeededHash& hash) : hash_(hash), section_(mix(hash(""))) {}

    LineIds next(std::string_view line) {
        const std::string_view header = iniSectionHeader(line);
        if (!header.empty()) section_ = mix(hash_(header));
        LineIds ids{nonZero(mix(section_ ^ hash_(line)))};
        const std::size_t equals = line.find('=');
        if (header.empty() && equals != std::string_view::npos)
            ids.key = nonZero(mix(~section_ ^ hash_(line.substr(0, equals))));
        return ids;
    }

private:
    static std::uint64_t nonZero(std::uint64_t h) { return h == 0 ? 1 : h; }
    const SeededHash& hash_;
    std::uint64_t section_;
};

// Counts by a nonzero 64-bit id, open addressing, made once at the size of
// the base: at most `entries` ids are ever put in.
class IdCounts {
public:
    struct Counts {
        std::uint32_t base = 0;     // lines of the base with this id
        std::uint32_t matched = 0;  // of them, how many the current file holds too
        std::uint32_t seen = 0;     // read again so far, for the deleted lines
    };

    explicit IdCounts(std::size_t entries) : slots_(entries + entries / 7 + 16) {}

    // The id's counts, made when absent; null when the table is full.
    Counts* add(std::uint64_t id) {
        std::size_t at = id % slots_.size();
        while (slots_[at].id != 0 && slots_[at].id != id) at = at + 1 == slots_.size() ? 0 : at + 1;
        if (slots_[at].id == 0) {
            if (used_ + 1 >= slots_.size()) return nullptr;
            ++used_;
            slots_[at].id = id;
        }
        return &slots_[at].counts;
    }
    Counts* find(std::uint64_t id) {
        for (std::size_t at = id % slots_.size(); slots_[at].id != 0; at = at + 1 == slots_.size() ? 0 : at + 1)
            if (slots_[at].id == id) return &slots_[at].counts;
        return nullptr;
    }

private:
    struct Slot {
        std::uint64_t id = 0;
        Counts counts;
    };
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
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

    // Counted first, so that the tables are made once at their size.
    Bytes line;
    std::size_t baseLines = 0;
    while (base.next(line)) ++baseLines;
    if (!rewound(base)) return abandonedWith(failure, kReadingBase, basePath, readErrorText(base));
    const SeededHash hash;
    IdCounts lines(baseLines);
    IdCounts keys(baseLines);  // base lines of each key the current file lacks
    {
        SectionedIds ids(hash);
        while (base.next(line)) {
            const LineIds id = ids.next(line);
            if (line.empty()) continue;
            IdCounts::Counts* counts = lines.add(id.line);
            IdCounts::Counts* keyCounts = id.key != 0 ? keys.add(id.key) : nullptr;
            if (!counts || (id.key != 0 && !keyCounts))
                return abandonedWith(failure, kReadingBase, basePath, kChangedWhileRead);
            ++counts->base;
            if (keyCounts) ++keyCounts->base;
        }
        if (!rewound(base)) return abandonedWith(failure, kReadingBase, basePath, readErrorText(base));
    }

    // Which current lines the base holds in their section: all of them are
    // known before any is called updated, since an update needs an old line
    // that no current line matched.
    std::vector<bool> held;
    {
        SectionedIds ids(hash);
        while (current.next(line)) {
            const LineIds id = ids.next(line);
            IdCounts::Counts* counts = line.empty() ? nullptr : lines.find(id.line);
            const bool found = counts && counts->matched < counts->base;
            if (found) {
                ++counts->matched;
                // The key was counted with the line, in the same section.
                if (IdCounts::Counts* key = id.key != 0 ? keys.find(id.key) : nullptr) --key->base;
            }
            held.push_back(found || line.empty());
        }
        if (!rewound(current)) return abandonedWith(failure, kReadingCurrent, currentPath, readErrorText(current));
    }

    FsError status = FsStatus::Ok;
    std::unique_ptr<LineWriter> out = fs.openWrite(checkPath, &status);
    if (!out) return abandonedWith(failure, "writing the check file", checkPath, fsStatusText(status));
    const CheckFileTexts texts;
    bool written = out->writeLine(texts.headerLine(baseStamp));
    std::size_t reported = 0;

    // Added and updated lines in the current file's order, then the deleted
    // ones in the base's: the order of the line comparison's report.
    {
        SectionedIds ids(hash);
        std::size_t index = 0;
        while (written && current.next(line)) {
            const LineIds id = ids.next(line);
            if (index >= held.size()) return abandonedWith(failure, kReadingCurrent, currentPath, kChangedWhileRead);
            if (held[index++]) continue;
            const IdCounts::Counts* old = id.key != 0 ? keys.find(id.key) : nullptr;
            written = old && old->base > 0
                          ? out->writeLineParts({texts.updated, line, printZoneFill(texts.updated.size() + line.size()),
                                                 texts.ideographicSpace})
                          : out->writeLineParts({addedTag, line});
            ++reported;
        }
        if (current.failed()) return abandonedWith(failure, kReadingCurrent, currentPath, readErrorText(current));
    }
    {
        SectionedIds ids(hash);
        while (written && base.next(line)) {
            const LineIds id = ids.next(line);
            if (line.empty()) continue;
            IdCounts::Counts* counts = lines.find(id.line);
            if (!counts || counts->seen >= counts->base)
                return abandonedWith(failure, kReadingBase, basePath, kChangedWhileRead);
            // The first lines of an id in the base are the ones matched.
            if (++counts->seen <= counts->matched) continue;
            written = out->writeLineParts({deletedTag, line});
            ++reported;
        }
        if (base.failed()) return abandonedWith(failure, kReadingBase, basePath, readErrorText(base));
    }
    if (!written) return abandonedWith(failure, "writing the check file", checkPath, fsStatusText(out->failure()));

    // Nothing to report: no check file when the files hold the same lines in
    // the same order; lines that only moved or blank lines still count as a
    // change, as in the line comparison.
    if (reported == 0) {
        if (!rewound(base)) return abandonedWith(failure, kReadingBase, basePath, readErrorText(base));
        if (!rewound(current)) return abandonedWith(failure, kReadingCurrent, currentPath, readErrorText(current));
        const bool same = sameSequence(base, current);
        if (base.failed()) return abandonedWith(failure, kReadingBase, basePath, readErrorText(base));
        if (current.failed()) return abandonedWith(failure, kReadingCurrent, currentPath, readErrorText(current));
        if (same) return CompareOutcome::NoChange;
    }
    status = out->commit();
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
