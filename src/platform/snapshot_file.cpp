/*
 * Keeps snapshot entries in a nameless temporary file, as records of a fixed head followed by the
 * path's bytes. The calls have an order: create(), append() for the entries, finishWriting() once,
 * then next() until it gives false. One buffer serves both phases, collecting records for write()
 * first and holding what read() brought afterwards. A failure sets failed_, after which these
 * calls give false.
 */
#include "platform/snapshot_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace torumek {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

// Written and read back as raw memory, so the layout only has to agree within the program that
// holds the file.
struct Fixed {
    std::uint64_t size;
    std::int64_t mtimeSeconds;
    std::uint64_t inode;
    std::uint32_t mtimeNanoseconds;
    std::uint32_t mode;
    std::uint32_t pathLength;
};

}  // namespace

Result<SnapshotFile> SnapshotFile::create(const std::string& dir, const std::string& namePrefix) {
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A file system without unnamed files: a name that the store's clean-up knows, unlinked at once.
        std::string templ = dir + "/" + namePrefix + "XXXXXX";
        // mkostemp() replaces the six X's in place, so `templ` holds the real name for the unlink.
        fd = ::mkostemp(templ.data(), O_CLOEXEC);
        if (fd < 0) return FsError(FsStatus::Failed, errno, "creating a file in", HostPath(dir));
        ::unlink(templ.c_str());
    }
    return SnapshotFile(fd);
}

SnapshotFile::SnapshotFile(SnapshotFile&& other) noexcept
    : fd_(other.fd_),
      buffer_(std::move(other.buffer_)),
      readAt_(other.readAt_),
      failed_(other.failed_),
      errno_(other.errno_) {
    // Keeps the moved-from object's destructor from closing the descriptor that now belongs here.
    other.fd_ = -1;
}

SnapshotFile::~SnapshotFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool SnapshotFile::flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno, so it is reported as a full disk.
            errno_ = n < 0 ? errno : ENOSPC;
            failed_ = true;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return true;
}

bool SnapshotFile::append(const SnapshotEntry& e) {
    if (failed_) return false;
    if (buffer_.capacity() < kBufferSize) buffer_.reserve(kBufferSize);
    const Fixed fixed{
        e.size, e.mtimeSeconds, e.inode, e.mtimeNanoseconds, e.mode, static_cast<std::uint32_t>(e.path.size())};
    // Flushes before the record would pass 1 MiB, so records are never split between flushes. One
    // larger than that goes into the emptied buffer, which grows for it.
    if (buffer_.size() + sizeof fixed + e.path.size() > kBufferSize && !flush()) return false;
    const char* raw = reinterpret_cast<const char*>(&fixed);
    buffer_.insert(buffer_.end(), raw, raw + sizeof fixed);
    buffer_.insert(buffer_.end(), e.path.begin(), e.path.end());
    return true;
}

bool SnapshotFile::finishWriting() {
    // The flush also empties the buffer, so reading starts with nothing left over from writing.
    if (failed_ || !flush()) return false;
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
        errno_ = errno;
        failed_ = true;
        return false;
    }
    readAt_ = 0;
    return true;
}

// Makes `wanted` bytes readable at readAt_; false at the end of the file.
bool SnapshotFile::fill(std::size_t wanted) {
    if (buffer_.size() - readAt_ >= wanted) return true;
    // Only bytes already consumed are dropped; the unread rest moves to the front, so positions
    // hold relative to readAt_ but pointers into the buffer do not.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(readAt_));
    readAt_ = 0;
    // Reads ahead up to the full buffer size, so most calls are met from memory.
    const std::size_t want = wanted > kBufferSize ? wanted : kBufferSize;
    while (buffer_.size() < wanted) {
        const std::size_t old = buffer_.size();
        buffer_.resize(want);
        const ssize_t n = ::read(fd_, buffer_.data() + old, want - old);
        if (n < 0 && errno == EINTR) {
            buffer_.resize(old);
            continue;
        }
        if (n < 0) {
            errno_ = errno;
            failed_ = true;
        }
        // Cuts the buffer back to the bytes really read; next() relies on its size to tell a clean
        // end from a partial record.
        buffer_.resize(old + (n > 0 ? static_cast<std::size_t>(n) : 0));
        if (n <= 0) return false;
    }
    return true;
}

bool SnapshotFile::next(SnapshotEntry& e) {
    if (failed_) return false;
    Fixed fixed{};
    if (!fill(sizeof fixed)) {
        // A record cut short is a fault of the disk, not the end.
        if (buffer_.size() != readAt_) failed_ = true;
        return false;
    }
    // Copied out, because a record may start at any offset and need not be aligned for Fixed.
    std::memcpy(&fixed, buffer_.data() + readAt_, sizeof fixed);
    // Asks for head and path together, since readAt_ still stands at the head. It moves on only
    // once the whole record has been taken.
    if (!fill(sizeof fixed + fixed.pathLength)) {
        failed_ = true;
        return false;
    }
    e.size = fixed.size;
    e.mtimeSeconds = fixed.mtimeSeconds;
    e.inode = fixed.inode;
    e.mtimeNanoseconds = fixed.mtimeNanoseconds;
    e.mode = fixed.mode;
    e.path.assign(buffer_.data() + readAt_ + sizeof fixed, fixed.pathLength);
    readAt_ += sizeof fixed + fixed.pathLength;
    return true;
}

}  // namespace torumek
