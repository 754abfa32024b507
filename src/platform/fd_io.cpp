/*
 * Repeats read(2) and write(2) calls that a signal interrupted.
 */
#include "platform/fd_io.h"

#include <unistd.h>

#include <cerrno>

namespace torumek {

ssize_t readSome(int fd, char* data, std::size_t size) {
    ssize_t n = 0;
    do n = ::read(fd, data, size);
    while (n < 0 && errno == EINTR);
    return n;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t w = ::write(fd, data, size);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        // write() may take fewer bytes than asked, so the loop goes on with the rest.
        data += w;
        size -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace torumek
