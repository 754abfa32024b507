#pragma once
#include <array>
#include <optional>
#include <vector>

#include "platform/bytes.h"
#include "platform/file_system.h"

namespace torumek {

// DATE.DAT: six stamps. Lines 1/3 name the SYSTEM.INI base and the one before
// it, 2/4 the WIN.INI pair, 5/6 the file-list pair.
using DateLines = std::array<Bytes, 6>;

// The first `count` lines, read from the start and no further; nullopt when
// the file is missing or shorter (`status` NotFound) or cannot be read
// (`status` Failed: a read error is never taken for a missing file).
std::optional<std::vector<Bytes>> readDateFileStart(FileSystem& fs, const Bytes& path, int count,
                                                    FsStatus* status = nullptr);

// The base of a pair: line `first`, or line `second` when line `first`
// equals today's stamp. Lines are 1-based.
std::optional<Bytes> baseOfPair(FileSystem& fs, const Bytes& path, int first, int second, const Bytes& today,
                                FsStatus* status = nullptr);

std::optional<DateLines> readAllSix(FileSystem& fs, const Bytes& path, FsStatus* status = nullptr);

// Writes the file anew (through a temporary file) as exactly six lines.
FsStatus writeAllSix(FileSystem& fs, const Bytes& path, const DateLines& lines);

}  // namespace torumek
