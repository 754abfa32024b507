/*
 * Reads and rewrites the file of six stamps. Reads open it through openDateFile and pull lines
 * through readOn, which stops at the count asked for, so a short file can still serve a kind whose
 * lines come early. Pair changes go through rewrite, which loads six lines, edits two in memory
 * and writes all six back.
 */
#include "store/date_file.h"

namespace torumek {

namespace {

Bytes& lineOf(DateLines& lines, int number) { return lines[static_cast<size_t>(number - 1)]; }

// A writer that changes a pair reads all six lines first; lines after the
// sixth are not kept.
template <class Change>
PairRewrite rewrite(FileSystem& fs, const Bytes& path, Change change) {
    FsError read;
    std::optional<DateLines> lines = readAllSix(fs, path, &read);
    // Leaves before anything is written, so a short or unreadable file keeps its contents.
    if (!lines) return PairRewrite{true, FsError(), read};
    change(*lines);
    return PairRewrite{false, writeAllSix(fs, path, *lines), FsError()};
}

}  // namespace

BasePair basePairOf(WatchedKind kind) {
    switch (kind) {
        case WatchedKind::SystemIni: return {1, 3};
        case WatchedKind::WinIni: return {2, 4};
        case WatchedKind::FileList: break;
    }
    // FileList breaks out to here, as would a value outside the enumerators.
    return {5, 6};
}

namespace {

std::unique_ptr<LineReader> openDateFile(FileSystem& fs, const Bytes& path, FsError& s) {
    auto reader = fs.openRead(path, &s);
    // A name the date file cannot have is as good as no date file.
    if (!reader && s == FsStatus::BadPath) s = FsStatus::NotFound;
    return reader;
}

// Reads on until `lines` holds `count` lines; a file that ends first is
// NotFound, one that cannot be read Failed.
bool readOn(LineReader& reader, std::vector<Bytes>& lines, int count, FsError& s) {
    Bytes line;
    // The count is a total, not an increment: for WinIni, baseOf asks for 2 and then 4, and the
    // second call reads only two more lines.
    while (static_cast<int>(lines.size()) < count) {
        if (!reader.next(line)) {
            // next() returns false both at the end and on an error; failed() tells them apart.
            s = reader.failed() ? reader.failure() : FsError(FsStatus::NotFound);
            return false;
        }
        lines.push_back(line);
    }
    s = FsStatus::Ok;
    return true;
}

}  // namespace

std::optional<std::vector<Bytes>> readDateFileStart(FileSystem& fs, const Bytes& path, int count, FsError* status) {
    FsError local;
    FsError& s = status ? *status : local;
    auto reader = openDateFile(fs, path, s);
    std::vector<Bytes> lines;
    if (!reader || !readOn(*reader, lines, count, s)) return std::nullopt;
    return lines;
}

std::optional<std::array<Bytes, 2>> readPair(FileSystem& fs, const Bytes& path, WatchedKind kind) {
    const BasePair pair = basePairOf(kind);
    // In each pair `previous` is the larger line number, so reading that far covers both.
    auto lines = readDateFileStart(fs, path, pair.previous);
    if (!lines) return std::nullopt;
    return std::array<Bytes, 2>{(*lines)[static_cast<size_t>(pair.base - 1)],
                                (*lines)[static_cast<size_t>(pair.previous - 1)]};
}

std::optional<Bytes> baseOf(FileSystem& fs, const Bytes& path, WatchedKind kind, const Bytes& today, FsError* status) {
    const BasePair pair = basePairOf(kind);
    FsError local;
    FsError& s = status ? *status : local;
    auto reader = openDateFile(fs, path, s);
    std::vector<Bytes> lines;
    if (!reader || !readOn(*reader, lines, pair.base, s)) return std::nullopt;
    // Returning here needs only the lines up to the base, so a file that ends before the previous
    // line still gives an answer.
    if (lines[static_cast<size_t>(pair.base - 1)] != today) return lines[static_cast<size_t>(pair.base - 1)];
    // Today's base was made by an earlier run of today: compare against the
    // one before it, as that run did.
    if (!readOn(*reader, lines, pair.previous, s)) return std::nullopt;
    return lines[static_cast<size_t>(pair.previous - 1)];
}

std::optional<DateLines> readAllSix(FileSystem& fs, const Bytes& path, FsError* status) {
    auto lines = readDateFileStart(fs, path, 6, status);
    if (!lines) return std::nullopt;
    DateLines out;
    for (size_t i = 0; i < 6; ++i) out[i] = (*lines)[i];
    return out;
}

FsError writeAllSix(FileSystem& fs, const Bytes& path, const DateLines& lines) {
    return writeLines(fs, path, std::vector<Bytes>(lines.begin(), lines.end())).error();
}

PairRewrite moveBase(FileSystem& fs, const Bytes& path, WatchedKind kind, const Bytes& today,
                     const Bytes& comparedBase) {
    const BasePair pair = basePairOf(kind);
    return rewrite(fs, path, [&](DateLines& lines) {
        lineOf(lines, pair.base) = today;
        lineOf(lines, pair.previous) = comparedBase;
    });
}

PairRewrite setBase(FileSystem& fs, const Bytes& path, WatchedKind kind, const Bytes& stamp) {
    const BasePair pair = basePairOf(kind);
    return rewrite(fs, path, [&](DateLines& lines) {
        lineOf(lines, pair.base) = stamp;
        // With both lines equal, baseOf gives this stamp even when it is today's.
        lineOf(lines, pair.previous) = stamp;
    });
}

FsError setAllSix(FileSystem& fs, const Bytes& path, const Bytes& stamp) {
    DateLines lines;
    // Nothing is read first, so a missing or short file is no obstacle here.
    lines.fill(stamp);
    return writeAllSix(fs, path, lines);
}

}  // namespace torumek
