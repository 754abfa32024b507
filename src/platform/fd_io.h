#pragma once
#include <sys/types.h>

#include <cstddef>

namespace torumek {

// What one read or write moves at most: big enough that a system call's
// cost is lost in the copy.
inline constexpr std::size_t kIoBufferSize = std::size_t{64} * 1024;

// read(2) and write(2) that go on after a signal: one read of up to `size`
// bytes (0 at the end, -1 on an error), and a write of all `size` bytes.
ssize_t readSome(int fd, char* data, std::size_t size);
bool writeAll(int fd, const char* data, std::size_t size);

}  // namespace torumek
