#include "watch/store_retention.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "platform/cp932_text.h"
#include "store/date_file.h"
#include "store/registry_names.h"

namespace torumek {

namespace {

bool digits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool sixDigits(std::string_view s) { return s.size() == 6 && digits(s); }

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long daysFromCivil(long y, long m, long d) {
    // Years start in March here, so the leap day falls at the end and needs no case of its own:
    // January and February count as months 10 and 11 of the year before. 1970-01-01 becomes year
    // 1969, era 4, day 306 of its year, and the sum comes to 0.
    y -= m <= 2 ? 1 : 0;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The day a stamp stands for in today's century; nothing for a text that is
// no date. A stamp holds no century: one that lies after today this way may
// as well be a later year's as the last century's, and is never old.
std::optional<long> dayOf(std::string_view stamp, long todayYear) {
    if (!sixDigits(stamp)) return std::nullopt;
    auto two = [&stamp](std::size_t at) { return (stamp[at] - '0') * 10L + (stamp[at + 1] - '0'); };
    const long yy = two(0), m = two(2), d = two(4);
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    return daysFromCivil(todayYear / 100 * 100 + yy, m, d);
}

// A store name of a kind that ages out: its stamp, its kind (the name with
// the stamp taken out: "S.INI", ".LST", "RS.REG") and the files it goes
// with (a check file and its undo file are one: "R261105", "T261105A").
struct Aged {
    Bytes stamp;
    Bytes kind;
    Bytes group;
};

std::optional<Aged> agedName(const Bytes& name) {
    const Bytes upper = upperAscii(name);
    // The stamp at `from`, `middle` more characters, then `ext`.
    auto at = [&upper, &name](std::size_t from, std::string_view ext, std::size_t middle = 0) -> std::optional<Aged> {
        const std::size_t stampEnd = from + 6 + middle;
        if (upper.size() != stampEnd + ext.size() || upper.compare(stampEnd, ext.size(), ext) != 0) return std::nullopt;
        const Bytes stamp = upper.substr(from, 6);
        if (!sixDigits(stamp)) return std::nullopt;
        return Aged{stamp, upper.substr(0, from) + Bytes(ext), name};
    };
    const char first = upper.empty() ? '\0' : upper[0];
    for (std::string_view ext : {".LST", ".RGS", ".RGU", ".RGD"})
        if (auto a = at(0, ext)) return a;
    if (first == 'S' || first == 'W')
        if (auto a = at(1, ".INI")) return a;
    if (first == 'L' || first == 'S' || first == 'W')
        if (auto a = at(1, ".CHK")) return a;
    // The registry's check file and the undo file written with it.
    if (first == 'R' || first == 'U') {
        std::optional<Aged> a = at(1, first == 'R' ? ".CHK" : ".REG");
        if (a) {
            a->group = "R" + a->stamp;
            return a;
        }
    }
    // A trace's report file, its undo file and its copies of INI files: "T261105A.CHK", "T261105A.REG",
    // "T261105A.B00", "T261105A.A00".
    if (first == 'T' && upper.size() == 12 && upper[7] >= 'A' && upper[7] <= 'Z') {
        const bool iniCopy = upper[8] == '.' && (upper[9] == 'A' || upper[9] == 'B') && upper[10] >= '0' &&
                             upper[10] <= '9' && upper[11] >= '0' && upper[11] <= '9';
        for (std::string_view ext : {std::string_view(".CHK"), std::string_view(".REG"),
                                     iniCopy ? std::string_view(upper).substr(8) : std::string_view()})
            if (std::optional<Aged> a = ext.empty() ? std::nullopt : at(1, ext, 1)) {
                a->group = upper.substr(0, 8);
                return a;
            }
    }
    for (const RegistryFile& file : kRegistryFiles)
        if (upper.compare(0, 2, file.basePrefix) == 0)
            if (auto a = at(2, ".REG")) return a;
    return std::nullopt;
}

bool isRegistryBase(const Aged& aged) { return aged.kind.size() == 6 && aged.kind.compare(2, 4, ".REG") == 0; }

// The stamps the date file and DATE.BAK (when there) name: a restore puts
// DATE.BAK back. Nothing when either cannot be read whole.
std::optional<std::set<Bytes>> namedStamps(FileSystem& fs, const Store& run) {
    const std::optional<DateLines> named = readAllSix(fs, run.dateFile);
    if (!named) return std::nullopt;
    std::set<Bytes> stamps(named->begin(), named->end());
    const Bytes backup = run.paths.dateBackup();
    if (const std::optional<DateLines> before = readAllSix(fs, backup))
        stamps.insert(before->begin(), before->end());
    else if (const Result<std::uint64_t> there = fs.fileLength(backup); there || there.error() != FsStatus::NotFound)
        return std::nullopt;
    return stamps;
}

// A check file goes before its undo file, so that a check file that stays
// (read-only) keeps its undo file.
bool checkFileFirst(const Bytes& a, const Bytes& b) {
    auto isUndo = [](const Bytes& name) {
        const Bytes upper = upperAscii(name);
        return upper[0] == 'U' || upper.compare(upper.size() - 4, 4, ".REG") == 0;
    };
    return isUndo(a) < isUndo(b) || (isUndo(a) == isUndo(b) && a < b);
}

}  // namespace

void RemoveOldStoreFiles(Platform& platform, const Store& run, int days, RunResult& result) {
    FileSystem& fs = platform.fs;
    if (days <= 0) return;
    const std::optional<std::set<Bytes>> protectedStamps = namedStamps(fs, run);
    if (!protectedStamps) return;
    const long todayYear = platform.clock.today().year;
    const std::optional<long> today = dayOf(run.today, todayYear);
    if (!today) return;

    FsError listed = FsStatus::Ok;
    const std::vector<Bytes> names = fs.list(run.paths.store("*.*"), &listed);
    if (listed != FsStatus::Ok) return;

    // A check of today compares each registry file with its newest base
    // before today, whatever base today's first check made: both stay.
    std::map<Bytes, Bytes> newestBefore;
    for (const Bytes& name : names) {
        const std::optional<Aged> aged = agedName(name);
        if (!aged || !isRegistryBase(*aged) || aged->stamp >= run.today) continue;
        Bytes& newest = newestBefore[aged->kind];
        if (newest < aged->stamp) newest = aged->stamp;
    }

    std::map<Bytes, std::vector<Bytes>> groups;
    for (const Bytes& name : names) {
        const std::optional<Aged> aged = agedName(name);
        if (!aged || protectedStamps->count(aged->stamp)) continue;
        const auto base = newestBefore.find(aged->kind);
        if (base != newestBefore.end() && base->second == aged->stamp) continue;
        const std::optional<long> day = dayOf(aged->stamp, todayYear);
        if (!day || *day > *today || *today - *day <= days) continue;
        groups[aged->group].push_back(name);
    }

    for (auto& [group, members] : groups) {
        // A read-only undo file or INI copy keeps its check file: neither stays alone.
        if (members.size() > 1 && std::any_of(members.begin(), members.end(),
                                              [&](const Bytes& name) { return fs.isReadOnly(run.paths.store(name)); }))
            continue;
        std::sort(members.begin(), members.end(), checkFileFirst);
        for (const Bytes& name : members) {
            const Bytes path = run.paths.store(name);
            const FsError removed = fs.remove(path).error();
            if (removed == FsStatus::Ok) {
                result.removedFiles.push_back(path);
                continue;
            }
            if (removed != FsStatus::ReadOnly && removed != FsStatus::NotFound)
                result.fail("removing an old store file", path, removed);
            // What goes with a file that stays, stays.
            if (removed != FsStatus::NotFound) break;
        }
    }
}

}  // namespace torumek
