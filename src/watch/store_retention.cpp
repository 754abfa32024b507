/*
 * Ages dated files out of the store in two passes over a single listing. A name is split into a
 * six-digit stamp and a kind, and the stamp is turned into a day number so that an age is plain
 * subtraction. The first pass finds the newest registry base of each kind; the second removes what
 * is old enough and neither protected by the date file nor such a base. With no day limit, no
 * whole date file, an unreadable today or a failed listing, the run ends before anything is
 * removed.
 */
#include "watch/store_retention.h"

#include <map>
#include <set>
#include <string_view>

#include "platform/cp932_text.h"
#include "store/date_file.h"
#include "store/registry_names.h"

namespace torumek {

namespace {

bool sixDigits(std::string_view s) {
    if (s.size() != 6) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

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

// The day a stamp stands for, taking its year in the century that puts it
// at or before today; nothing for a text that is no date.
std::optional<long> dayOf(std::string_view stamp, long todayYear) {
    if (!sixDigits(stamp)) return std::nullopt;
    auto two = [&stamp](std::size_t at) { return (stamp[at] - '0') * 10L + (stamp[at + 1] - '0'); };
    const long yy = two(0), m = two(2), d = two(4);
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    // Only the year is compared: with today in 2026, 26 gives 2026 and 99 gives 2099, which goes
    // back to 1999. A stamp later in this year stays ahead of today.
    long year = todayYear / 100 * 100 + yy;
    if (year > todayYear) year -= 100;
    return daysFromCivil(year, m, d);
}

// The stamp inside a store name of a kind that ages out, and which kind.
struct Aged {
    Bytes stamp;
    Bytes kind;  // the name with its stamp taken out: "S.INI", ".LST", "RS.REG"
};

std::optional<Aged> agedName(const Bytes& name) {
    const Bytes upper = upperAscii(name);
    auto at = [&upper](std::size_t from, std::string_view ext) -> std::optional<Aged> {
        // The exact length is checked first, so that compare() and substr() stay inside the name;
        // NEW.LST fails here.
        if (upper.size() != from + 6 + ext.size() || upper.compare(from + 6, ext.size(), ext) != 0) return std::nullopt;
        const Bytes stamp = upper.substr(from, 6);
        if (!sixDigits(stamp)) return std::nullopt;
        return Aged{stamp, upper.substr(0, from) + Bytes(ext)};
    };
    for (std::string_view ext : {".LST", ".RGS", ".RGU", ".RGD"})
        if (auto a = at(0, ext)) return a;
    if (!upper.empty() && (upper[0] == 'S' || upper[0] == 'W'))
        if (auto a = at(1, ".INI")) return a;
    if (!upper.empty() && (upper[0] == 'L' || upper[0] == 'S' || upper[0] == 'W' || upper[0] == 'R'))
        if (auto a = at(1, ".CHK")) return a;
    for (const RegistryFile& file : kRegistryFiles)
        if (upper.compare(0, 2, file.basePrefix) == 0)
            if (auto a = at(2, ".REG")) return a;
    return std::nullopt;
}

}  // namespace

void RemoveOldStoreFiles(Platform& platform, const RunContext& run, int days, RunResult& result) {
    FileSystem& fs = platform.fs;
    if (days <= 0) return;
    const std::optional<DateLines> named = readAllSix(fs, run.dateFile);
    if (!named) return;
    const std::set<Bytes> protectedStamps(named->begin(), named->end());
    const long todayYear = platform.clock.today().year;
    const std::optional<long> today = dayOf(run.today, todayYear);
    if (!today) return;

    FsError listed = FsStatus::Ok;
    const std::vector<Bytes> names = fs.list(run.paths.store("*.*"), &listed);
    if (listed != FsStatus::Ok) return;

    // The base of each registry file is its newest base copy up to today.
    std::map<Bytes, Bytes> newestBase;
    for (const Bytes& name : names) {
        const std::optional<Aged> aged = agedName(name);
        if (!aged || aged->kind.size() != 6 || aged->kind.compare(2, 4, ".REG") != 0) continue;
        const std::optional<long> day = dayOf(aged->stamp, todayYear);
        if (!day || *day > *today) continue;
        Bytes& newest = newestBase[aged->kind];
        // An empty entry was just made by the lookup; a filled one holds a stamp dayOf() has
        // already read, so the dereference has a value.
        if (newest.empty() || *dayOf(newest, todayYear) < *day) newest = aged->stamp;
    }

    for (const Bytes& name : names) {
        const std::optional<Aged> aged = agedName(name);
        if (!aged || protectedStamps.count(aged->stamp)) continue;
        const auto base = newestBase.find(aged->kind);
        if (base != newestBase.end() && base->second == aged->stamp) continue;
        const std::optional<long> day = dayOf(aged->stamp, todayYear);
        // With days at 30 and today 261220, 261120 is 30 days old and stays, 261119 goes. A stamp
        // after today gives a negative age and stays too.
        if (!day || *today - *day <= days) continue;
        const Bytes path = run.paths.store(name);
        const FsError removed = fs.remove(path);
        if (removed == FsStatus::Ok)
            result.removedFiles.push_back(path);
        else if (removed != FsStatus::ReadOnly && removed != FsStatus::NotFound)
            result.fail("removing an old store file", path, removed);
    }
}

}  // namespace torumek
