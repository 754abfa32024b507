#pragma once
#include <array>
#include <optional>
#include <vector>

#include "platform/bytes.h"
#include "platform/file_system.h"
#include "store/store_paths.h"

namespace torumek {

// DATE.DAT: six stamps. Lines 1/3 name the SYSTEM.INI base and the one before
// it, 2/4 the WIN.INI pair, 5/6 the file-list pair.
using DateLines = std::array<Bytes, 6>;

// The two lines (1-based) of a kind's pair: its base and the one before it.
struct BasePair {
    int base;
    int previous;
};
BasePair basePairOf(WatchedKind kind);

// The first `count` lines, read from the start and no further; nullopt when
// the file is missing or shorter (`status` NotFound) or cannot be read
// (`status` Failed: a read error is never taken for a missing file).
std::optional<std::vector<Bytes>> readDateFileStart(FileSystem& fs, const Bytes& path, int count,
                                                    FsError* status = nullptr);

// Both stamps of a kind's pair, read from the start as far as the pair's
// second line.
std::optional<std::array<Bytes, 2>> readPair(FileSystem& fs, const Bytes& path, WatchedKind kind);

// The base a comparison of this kind takes: the first line of its pair, or
// the second when the first equals today's stamp.
std::optional<Bytes> baseOf(FileSystem& fs, const Bytes& path, WatchedKind kind, const Bytes& today,
                            FsError* status = nullptr);

std::optional<DateLines> readAllSix(FileSystem& fs, const Bytes& path, FsError* status = nullptr);

// Writes the file anew (through a temporary file) as exactly six lines.
FsError writeAllSix(FileSystem& fs, const Bytes& path, const DateLines& lines);

// How the rewrite of a pair went: the six lines could not be read (and
// nothing was written; `read` says why), or what writing them gave.
struct PairRewrite {
    bool unreadable = false;
    FsError written;
    FsError read;
    bool ok() const { return !unreadable && written == FsStatus::Ok; }
};

// After a change: the pair becomes today's stamp and the base that was
// compared against; the other four lines are written back as they were.
PairRewrite moveBase(FileSystem& fs, const Bytes& path, WatchedKind kind, const Bytes& today,
                     const Bytes& comparedBase);

// A base chosen by hand: the stamp goes into both lines of the pair.
PairRewrite setBase(FileSystem& fs, const Bytes& path, WatchedKind kind, const Bytes& stamp);

// Every base and every previous base becomes this stamp.
FsError setAllSix(FileSystem& fs, const Bytes& path, const Bytes& stamp);

}  // namespace torumek
