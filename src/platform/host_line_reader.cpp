#include "platform/host_line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fd_io.h"

namespace torumek {

namespace {

// Up to this length a line grows as it is read; a longer one is measured
// and read into a string of its own size.
constexpr size_t kLongLine = 1 << 20;

}  // namespace

HostLineReader::HostLineReader(int fd) : fd_(fd), buf_(std::make_unique_for_overwrite<char[]>(kIoBufferSize)) {}

HostLineReader::~HostLineReader() { ::close(fd_); }

bool HostLineReader::next(Bytes& line) {
    line.clear();
    bool any = false;
    while (true) {
        if (pos_ == len_ && !fill()) return any;
        any = true;
        const char* start = buf_.get() + pos_;
        const void* nl = std::memchr(start, '\n', len_ - pos_);
        if (nl) {
            size_t n = static_cast<size_t>(static_cast<const char*>(nl) - start);
            line.append(start, n);
            pos_ += n + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        if (line.size() + (len_ - pos_) > kLongLine) return nextLong(line);
        line.append(start, len_ - pos_);
        pos_ = len_;
    }
}

bool HostLineReader::seek(std::uint64_t offset) {
    // Going back within what is buffered needs no read.
    if (offset >= bufStart_ && offset <= bufStart_ + len_) {
        pos_ = offset - bufStart_;
        return true;
    }
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    bufStart_ = offset;
    pos_ = len_ = 0;
    return true;
}

std::string_view HostLineReader::peek() {
    if (pos_ == len_ && !fill()) return {};
    return std::string_view(buf_.get() + pos_, len_ - pos_);
}

// A line that grew past kLongLine, whose first bytes `line` holds up to
// tell(): its end is found first, then the rest is read into a string of
// its size, since growing it as it comes would keep the old copy beside
// the new one at every step. A file that shrinks or gains a line end
// between the two reads counts as a read error.
bool HostLineReader::nextLong(Bytes& line) {
    const std::uint64_t lineStart = tell() - line.size();
    bool ended = false;
    while (true) {
        const char* from = buf_.get() + pos_;
        if (const void* nl = std::memchr(from, '\n', len_ - pos_)) {
            pos_ += static_cast<size_t>(static_cast<const char*>(nl) - from);
            ended = true;
            break;
        }
        pos_ = len_;
        if (!fill()) break;
    }
    if (failed_) return false;
    // Offsets are 64-bit, as size_t is on every host we build for.
    const size_t length = tell() - lineStart;
    if (length > line.max_size()) return fail(0);
    const size_t have = line.size();
    const size_t gap = bufStart_ - lineStart - have;
    line.resize(length);
    for (size_t done = 0; done < gap;) {
        const ssize_t n =
            ::pread(fd_, line.data() + have + done, gap - done, static_cast<off_t>(lineStart + have + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : 0);
        done += static_cast<size_t>(n);
    }
    if (std::memchr(line.data() + have, '\n', gap)) return fail(0);
    std::memcpy(line.data() + have + gap, buf_.get(), pos_);
    if (ended) {
        ++pos_;
        if (line.back() == '\r') line.pop_back();
    }
    return true;
}

bool HostLineReader::fail(int err) {
    failed_ = true;
    error_ = err;
    return false;
}

FsError HostLineReader::failure() const {
    if (!failed_) return FsError();
    return FsError(FsStatus::Failed, error_, "reading", HostPath());
}

bool HostLineReader::fill() {
    bufStart_ += len_;
    pos_ = len_ = 0;
    const ssize_t n = readSome(fd_, buf_.get(), kIoBufferSize);
    if (n < 0) return fail(errno);
    if (n == 0) return false;
    len_ = static_cast<size_t>(n);
    return true;
}

}  // namespace torumek
