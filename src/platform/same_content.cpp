#include "platform/same_content.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/fd_io.h"

namespace torumek {

namespace {

// As much as the other readers take at once: two such buffers stay in the
// cache, where two of 256 KB made every comparison a third slower.
constexpr std::size_t kChunk = kIoBufferSize;

// pread(2) of exactly `size` bytes, going on after a signal or a short read.
bool readAt(int fd, char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

bool sameMetadata(const struct stat& a, const struct stat& b, mode_t mode) {
    return S_ISREG(b.st_mode) && (b.st_mode & 07777) == mode && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

bool sameBytes(int a, int b, off_t size) {
    // No bigger than the file: memory never used is no fault to take.
    const auto chunk = static_cast<std::size_t>(std::clamp<off_t>(size, 1, static_cast<off_t>(kChunk)));
    std::vector<char> x(chunk);
    std::vector<char> y(chunk);
    for (off_t at = 0; at < size;) {
        const auto n = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(chunk), size - at));
        if (!readAt(a, x.data(), n, at) || !readAt(b, y.data(), n, at) || std::memcmp(x.data(), y.data(), n) != 0)
            return false;
        at += static_cast<off_t>(n);
    }
    return true;
}

bool holdsBytes(int fd, std::string_view bytes) {
    const std::size_t chunk = std::clamp<std::size_t>(bytes.size(), 1, kChunk);
    std::vector<char> x(chunk);
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = std::min(chunk, bytes.size() - at);
        if (!readAt(fd, x.data(), n, static_cast<off_t>(at)) || std::memcmp(x.data(), bytes.data() + at, n) != 0)
            return false;
        at += n;
    }
    return true;
}

bool unchangedSince(int fd, const struct stat& before) {
    struct stat now {};
    return ::fstat(fd, &now) == 0 && now.st_size == before.st_size && now.st_mtim.tv_sec == before.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
}

bool holdsSameContent(int source, const struct stat& sourceStatus, const std::string& target, mode_t mode) {
    struct stat before {};
    if (::lstat(target.c_str(), &before) != 0 || !sameMetadata(sourceStatus, before, mode)) return false;
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat opened {};
    bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == before.st_dev && opened.st_ino == before.st_ino &&
                sameBytes(source, fd, sourceStatus.st_size);
    // A file that grew or changed while it was read is copied.
    struct stat after {};
    same = same && ::fstat(source, &after) == 0 && sameMetadata(sourceStatus, after, sourceStatus.st_mode & 07777) &&
           ::fstat(fd, &after) == 0 && sameMetadata(sourceStatus, after, mode);
    ::close(fd);
    return same;
}

}  // namespace torumek
