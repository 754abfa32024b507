/*
 * Replaces files so that the target's name leads to the old content or the whole new one. Data
 * goes into a randomly named temporary file, which must be on the target's file system for the
 * rename to work; the folder is flushed after the rename, or noted for a later flush. The line
 * writer puts a buffer in front of such a file. Giving an open file a second name uses the same
 * temporary name and rename.
 */
#include "platform/durable_write.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/fd_io.h"
#include "platform/host_path.h"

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

// Collects output in a buffer and passes it on in blocks. Once a write has failed, later writes
// are refused and commit returns that first error, so a caller may write everything and check only
// at the end. Dropping the writer without a commit removes the temporary file.
class DurableLineWriter final : public LineWriter {
public:
    DurableLineWriter(std::unique_ptr<TemporaryFile> temp, std::string target, std::optional<mode_t> mode,
                      std::vector<std::string>* heldDirs)
        : temp_(std::move(temp)), target_(std::move(target)), mode_(mode), heldDirs_(heldDirs) {
        buf_.reserve(kIoBufferSize);
    }

    bool writeLine(const Bytes& line) override { return writeLineParts({line}); }

    bool writeLineParts(std::initializer_list<std::string_view> parts) override {
        for (std::string_view part : parts) {
            if (failed()) return false;
            // A part as large as the buffer goes out as it stands.
            if (part.size() >= kIoBufferSize) {
                // What is already buffered has to go out first, or the large part would land ahead
                // of it.
                flush();
                if (!failed()) failure_ = temp_->writeAll(part.data(), part.size());
                continue;
            }
            buf_ += part;
            if (buf_.size() >= kIoBufferSize) flush();
        }
        if (failed()) return false;
        buf_ += "\r\n";
        if (buf_.size() >= kIoBufferSize) flush();
        return !failed();
    }

    bool writeBytes(std::string_view bytes) override {
        if (failed()) return false;
        buf_ += bytes;
        if (buf_.size() >= kIoBufferSize) flush();
        return !failed();
    }

    FsError failure() const override { return failed() ? failure_ : FsError(FsStatus::Failed); }

    Result<void> commit() override {
        flush();
        if (failed()) return failure_;
        if (committed_) return FsStatus::Failed;
        // Set before the attempt, so a commit that failed is not tried again on a file that may
        // already be closed.
        committed_ = true;
        return temp_->commit(target_, nullptr, mode_, true, heldDirs_);
    }

private:
    bool failed() const { return !failure_.ok(); }

    void flush() {
        if (!failed() && !buf_.empty()) failure_ = temp_->writeAll(buf_.data(), buf_.size());
        buf_.clear();
    }

    std::unique_ptr<TemporaryFile> temp_;
    std::string target_;
    std::optional<mode_t> mode_;
    std::vector<std::string>* heldDirs_;
    std::string buf_;
    FsError failure_;
    bool committed_ = false;
};

}  // namespace

FsError syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FsError(FsStatus::Failed, errno, "flushing", HostPath(dir));
    FsError status;
    if (::fsync(fd) != 0) status = FsError(FsStatus::Failed, errno, "flushing", HostPath(dir));
    ::close(fd);
    return status;
}

FsError syncHeldDirectories(std::vector<std::string>& dirs) {
    FsError status;
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        bool again = false;
        // Skips a folder listed earlier: a, b, a is flushed as a, b. A failure does not stop the
        // loop, so the remaining folders still get their flush.
        for (std::size_t k = 0; k < i && !again; ++k) again = dirs[k] == dirs[i];
        if (again) continue;
        FsError flushed = syncDirectory(dirs[i]);
        if (status.ok()) status = std::move(flushed);
    }
    dirs.clear();
    return status;
}

TemporaryFile::~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
}

FsError TemporaryFile::create(const std::string& dir, mode_t mode) {
    constexpr int kAttempts = 100;
    int err = EEXIST;
    // Only a name already in use is worth another try; any other error ends the loop. O_EXCL makes
    // the open fail rather than take over an existing file or link.
    for (int attempt = 0; attempt < kAttempts && err == EEXIST; ++attempt) {
        std::string path = dir + "/" + kTemporaryPrefix + randomSuffix();
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            path_ = std::move(path);
            return FsError();
        }
        err = errno;
    }
    return errnoError(err, "creating a file in", HostPath(dir));
}

FsError TemporaryFile::writeAll(const char* data, size_t n) {
    // Cleared so that a failure that sets no errno does not report a stale one. The call below is
    // qualified because this member hides the free function.
    errno = 0;
    if (torumek::writeAll(fd_, data, n)) return FsError();
    return FsError(FsStatus::Failed, errno, "writing", HostPath(path_));
}

FsError TemporaryFile::fillFrom(int from, const std::string& fromHost) {
    // A clone shares the data until either file is written, and then only
    // the written blocks part: neither sees the other's writes.
    if (::ioctl(fd_, FICLONE, from) == 0) return FsError();
    std::string buf(kIoBufferSize, '\0');
    while (true) {
        const ssize_t n = readSome(from, buf.data(), buf.size());
        if (n < 0) return FsError(FsStatus::Failed, errno, "reading", HostPath(fromHost));
        if (n == 0) return FsError();
        if (FsError written = writeAll(buf.data(), static_cast<size_t>(n)); !written.ok()) return written;
    }
}

FsError TemporaryFile::commit(const std::string& target, const timespec* mtime, std::optional<mode_t> mode,
                              bool flushed, std::vector<std::string>* heldDirs) {
    const auto failed = [this](const char* operation) {
        return FsError(FsStatus::Failed, errno, operation, HostPath(path_));
    };
    // Mode and time are set after the last write, which would change the time again, and before
    // the fsync, which carries them to disk as well.
    if (mode && ::fchmod(fd_, *mode) != 0) return failed("setting the mode of");
    if (mtime) {
        timespec times[2] = {*mtime, *mtime};
        if (::futimens(fd_, times) != 0) return failed("setting the time of");
    }
    if (flushed && ::fsync(fd_) != 0) return failed("flushing");
    int fd = fd_;
    // Forgotten before the close, because a descriptor must not be closed twice: even after an
    // error its number may already belong to another file.
    fd_ = -1;
    if (::close(fd) != 0) return failed("writing");
    // Until this succeeds path_ stays set, so after a failure the destructor removes the file. An
    // error from the folder flush below comes when the target has already been replaced.
    if (::rename(path_.c_str(), target.c_str()) != 0) return errnoError(errno, "renaming", HostPath(target));
    path_.clear();
    if (!flushed) return FsStatus::Ok;
    std::string dir = HostPath(target).parent().str();
    if (!heldDirs) return syncDirectory(dir);
    heldDirs->push_back(std::move(dir));
    return FsStatus::Ok;
}

std::unique_ptr<LineWriter> durableLineWriter(std::unique_ptr<TemporaryFile> temp, std::string target,
                                              std::optional<mode_t> mode, std::vector<std::string>* heldDirs) {
    return std::make_unique<DurableLineWriter>(std::move(temp), std::move(target), mode, heldDirs);
}

FsError linkInPlace(int fd, const std::string& host, const std::string& target) {
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) return FsError(FsStatus::Failed, errno, "looking at", HostPath(host));
    struct stat now {};
    // Besides saving work, this catches a case rename cannot handle: between two names of one file
    // it does nothing, and the temporary name would stay behind.
    if (::lstat(target.c_str(), &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino)
        return FsError();
    const std::string dir = HostPath(target).parent().str();
    std::string temp = dir + "/" + kTemporaryPrefix + "XXXXXX";
    // mkstemp serves only to find a free name; its file is removed again because link refuses a
    // name that exists.
    const int reserved = ::mkstemp(temp.data());
    if (reserved < 0) return errnoError(errno, "creating a file in", HostPath(dir));
    ::close(reserved);
    ::unlink(temp.c_str());
    if (::link(host.c_str(), temp.c_str()) != 0) return FsStatus::NotFound;
    struct stat linked {};
    // link went by the path host, which may have come to name another file since fd was opened, so
    // device and inode are compared with the open file's.
    if (::lstat(temp.c_str(), &linked) != 0 || linked.st_dev != opened.st_dev || linked.st_ino != opened.st_ino) {
        ::unlink(temp.c_str());
        return FsStatus::NotFound;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        // A link that vanished before the rename is no missing target.
        return err == ENOENT ? FsError(FsStatus::Failed, err, "renaming", HostPath(target))
                             : errnoError(err, "renaming", HostPath(target));
    }
    return syncDirectory(dir);
}

}  // namespace torumek
