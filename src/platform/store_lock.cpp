#include "platform/store_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <thread>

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

StoreLock StoreLock::acquire(const std::string& storeDir, std::chrono::milliseconds wait) {
    const std::string path = storeDir + "/" + kStoreLockName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return StoreLock(State::Failed, -1, 0);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            return StoreLock(State::Failed, -1, 0);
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

StoreLock::StoreLock(StoreLock&& other) noexcept : state_(other.state_), fd_(other.fd_), holder_(other.holder_) {
    other.fd_ = -1;
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

}  // namespace torumek
