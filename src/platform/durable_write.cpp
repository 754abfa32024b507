#include "platform/durable_write.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/errno_status.h"
#include "platform/fd_io.h"

namespace torumek {

namespace {

// Six letters or digits, as the store lock's clean-up expects after the
// prefix.
std::string randomSuffix() {
    static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char raw[6] = {};
    size_t got = 0;
    while (got < sizeof raw) {
        const ssize_t n = ::getrandom(raw + got, sizeof raw - got, 0);
        if (n < 0 && errno == EINTR) continue;
        // Without random bytes the clock still varies the name; O_EXCL and
        // the retries keep it safe.
        if (n <= 0) {
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            for (size_t i = got; i < sizeof raw; ++i)
                raw[i] = static_cast<unsigned char>(static_cast<unsigned long>(now.tv_nsec) >> (i * 5));
            break;
        }
        got += static_cast<size_t>(n);
    }
    std::string suffix;
    for (unsigned char c : raw) suffix += kLetters[c % kLetters.size()];
    return suffix;
}

class DurableLineWriter final : public LineWriter {
public:
    DurableLineWriter(std::unique_ptr<TemporaryFile> temp, std::string target, std::optional<mode_t> mode)
        : temp_(std::move(temp)), target_(std::move(target)), mode_(mode) {
        buf_.reserve(kIoBufferSize);
    }

    bool writeLine(const Bytes& line) override { return writeLineParts({line}); }

    bool writeLineParts(std::initializer_list<std::string_view> parts) override {
        for (std::string_view part : parts) {
            if (failed_) return false;
            // A part as large as the buffer goes out as it stands.
            if (part.size() >= kIoBufferSize) {
                flush();
                if (!failed_ && !temp_->writeAll(part.data(), part.size())) failed_ = true;
                continue;
            }
            buf_ += part;
            if (buf_.size() >= kIoBufferSize) flush();
        }
        if (failed_) return false;
        buf_ += "\r\n";
        if (buf_.size() >= kIoBufferSize) flush();
        return !failed_;
    }

    bool writeBytes(std::string_view bytes) override {
        if (failed_) return false;
        buf_ += bytes;
        if (buf_.size() >= kIoBufferSize) flush();
        return !failed_;
    }

    FsStatus commit() override {
        flush();
        if (failed_ || committed_) return FsStatus::Failed;
        committed_ = true;
        return temp_->commit(target_, nullptr, mode_);
    }

private:
    void flush() {
        if (!failed_ && !buf_.empty() && !temp_->writeAll(buf_.data(), buf_.size())) failed_ = true;
        buf_.clear();
    }

    std::unique_ptr<TemporaryFile> temp_;
    std::string target_;
    std::optional<mode_t> mode_;
    std::string buf_;
    bool failed_ = false;
    bool committed_ = false;
};

}  // namespace

bool syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

TemporaryFile::~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
}

bool TemporaryFile::create(const std::string& dir, mode_t mode) {
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string path = dir + "/" + kTemporaryPrefix + randomSuffix();
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            path_ = std::move(path);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool TemporaryFile::writeAll(const char* data, size_t n) { return torumek::writeAll(fd_, data, n); }

FsStatus TemporaryFile::commit(const std::string& target, const timespec* mtime, std::optional<mode_t> mode) {
    if (mode && ::fchmod(fd_, *mode) != 0) return FsStatus::Failed;
    if (mtime) {
        timespec times[2] = {*mtime, *mtime};
        if (::futimens(fd_, times) != 0) return FsStatus::Failed;
    }
    if (::fsync(fd_) != 0) return FsStatus::Failed;
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return FsStatus::Failed;
    if (::rename(path_.c_str(), target.c_str()) != 0) return statusFromErrno(errno);
    path_.clear();
    return syncDirectory(target.substr(0, target.rfind('/'))) ? FsStatus::Ok : FsStatus::Failed;
}

std::unique_ptr<LineWriter> durableLineWriter(std::unique_ptr<TemporaryFile> temp, std::string target,
                                              std::optional<mode_t> mode) {
    return std::make_unique<DurableLineWriter>(std::move(temp), std::move(target), mode);
}

FsStatus linkInPlace(int fd, const std::string& host, const std::string& target) {
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) return FsStatus::Failed;
    struct stat now {};
    if (::lstat(target.c_str(), &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino)
        return FsStatus::Ok;
    std::string temp = target.substr(0, target.rfind('/')) + "/" + kTemporaryPrefix + "XXXXXX";
    const int reserved = ::mkstemp(temp.data());
    if (reserved < 0) return statusFromErrno(errno);
    ::close(reserved);
    ::unlink(temp.c_str());
    if (::link(host.c_str(), temp.c_str()) != 0) return FsStatus::NotFound;
    struct stat linked {};
    if (::lstat(temp.c_str(), &linked) != 0 || linked.st_dev != opened.st_dev || linked.st_ino != opened.st_ino) {
        ::unlink(temp.c_str());
        return FsStatus::NotFound;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return err == ENOENT ? FsStatus::Failed : statusFromErrno(err);
    }
    return syncDirectory(target.substr(0, target.rfind('/'))) ? FsStatus::Ok : FsStatus::Failed;
}

}  // namespace torumek
