#include "platform/store_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/durable_write.h"

namespace torumek {

namespace {

constexpr std::chrono::milliseconds kPoll{100};

long readHolder(int fd) {
    char buf[32] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return 0;
    return std::strtol(buf, nullptr, 10);
}

void writeHolder(int fd) {
    const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
    // Best effort: a lock file we may only read still locks.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
}

bool isOurTemporaryName(const std::string& name) {
    const std::string prefix = kTemporaryPrefix;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// The temporary files that killed runs left in a directory.
void removeTemporaryFiles(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN) continue;
        if (isOurTemporaryName(e->d_name)) ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

}  // namespace

// Only a store we cannot write at all may go without the lock: nothing
// could be written there by this run either.
bool unwritableStore(const std::string& storeDir, int openError) {
    if (openError == EROFS) return true;
    return (openError == EACCES || openError == EPERM) &&
           ::faccessat(AT_FDCWD, storeDir.c_str(), W_OK, AT_EACCESS) != 0;
}

StoreLock StoreLock::acquire(const HostPath& store, std::chrono::milliseconds wait) {
    const std::string& storeDir = store.str();
    const std::string path = storeDir + "/" + kStoreLockName;
    // Never follows a link, never waits on a FIFO, never takes a device as
    // controlling terminal.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
    int err = fd < 0 ? errno : 0;
    if (fd < 0 && err == EACCES) {
        // A lock file we may only read still locks.
        fd = ::open(path.c_str(), O_RDONLY | kFlags);
        if (fd < 0 && errno != ENOENT) err = errno;
    }
    if (fd < 0) {
        if (err != ELOOP && unwritableStore(storeDir, err)) return StoreLock(State::Failed, -1, 0);
        return StoreLock(State::Refused, -1, 0, err == ELOOP ? "a link, not a lock file" : std::strerror(err));
    }
    // A lock anyone could swap for another file (a second name of it, a
    // FIFO that every run opens) is no lock.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        const std::string why = !S_ISREG(st.st_mode) ? "not a regular file" : "a file with more than one name";
        ::close(fd);
        return StoreLock(State::Refused, -1, 0, why);
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            const int lockError = errno;
            ::close(fd);
            return StoreLock(State::Refused, -1, 0, std::string("cannot be locked: ") + std::strerror(lockError));
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            const long holder = readHolder(fd);
            ::close(fd);
            return StoreLock(State::Busy, -1, holder);
        }
        std::this_thread::sleep_for(kPoll);
    }
    writeHolder(fd);
    removeTemporaryFiles(storeDir);
    return StoreLock(State::Held, fd, static_cast<long>(::getpid()));
}

StoreLock::StoreLock(StoreLock&& other) noexcept
    : state_(other.state_), fd_(other.fd_), holder_(other.holder_), problem_(std::move(other.problem_)) {
    other.fd_ = -1;
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

}  // namespace torumek
