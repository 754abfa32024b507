#pragma once
#include <sys/stat.h>

#include <string>
#include <string_view>

namespace torumek {

// True when the file at `target` already is what a copy of the open file
// `source` (status `sourceStatus`) would make it: a regular file, not a
// link, of the same length, modification time and `mode`, holding the same
// bytes. Length and time are looked at first, so a changed file costs no
// read. Neither file's offset moves.
bool holdsSameContent(int source, const struct stat& sourceStatus, const std::string& target, mode_t mode);

// True when the open files `a` and `b` hold the same `size` bytes (read from
// their starts, offsets untouched).
bool sameBytes(int a, int b, off_t size);

// True when the open file `fd` holds `bytes` from its start (its offset
// untouched); its length is the caller's to look at.
bool holdsBytes(int fd, std::string_view bytes);

// True when the open file's length and modification time are still those
// of `before`: it did not change while it was read.
bool unchangedSince(int fd, const struct stat& before);

}  // namespace torumek
