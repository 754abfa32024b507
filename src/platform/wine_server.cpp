/*
 * Finds a running server by probing its lock. The server folder's name is built from the prefix
 * folder's device and inode, then tried under each parent folder it may lie in, until one has a
 * locked "lock" file. Whatever cannot be opened or examined counts as not locked, so false also
 * covers a folder we may not read.
 */
#include "platform/wine_server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace torumek {

namespace {

// The one short name in the prefix's "wineserver" file, or "" when the file
// is missing or holds anything else: it comes from the drive's owner.
std::string namedServerFolder(const std::string& prefixDir) {
    // O_NONBLOCK keeps the open from waiting if the name is a FIFO, and O_NOFOLLOW refuses a link.
    const int fd = ::open((prefixDir + "/wineserver").c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    char buf[64];
    ssize_t n = -1;
    // A file of 64 bytes or more is passed over, not cut to a shorter, wrong name.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < static_cast<off_t>(sizeof buf))
        n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    if (n <= 0) return {};
    std::string name(buf, static_cast<size_t>(n));
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    if (name.empty() || name == "." || name == "..") return {};
    // Without slashes, the name stays a single folder directly under the temporary directory.
    for (char c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) return {};
    return name;
}

// True when another process holds a lock on the server's lock file.
bool lockHeld(const std::string& lockPath) {
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool held = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        struct flock lock {};
        // F_GETLK only asks and takes nothing. A write lock conflicts with read and write locks
        // alike, and the zero start and length cover the whole file; the kernel sets l_type to
        // F_UNLCK when nothing conflicts.
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    }
    ::close(fd);
    return held;
}

}  // namespace

bool wineServerRunning(const std::string& prefixDir) {
    struct stat prefix {};
    if (::stat(prefixDir.c_str(), &prefix) != 0) return false;
    char server[64];
    (void)std::snprintf(server, sizeof server, "server-%llx-%llx", static_cast<unsigned long long>(prefix.st_dev),
                        static_cast<unsigned long long>(prefix.st_ino));
    std::vector<std::string> folders;
    const std::string named = namedServerFolder(prefixDir);
    if (!named.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        if (tmp && *tmp) folders.push_back(std::string(tmp) + "/" + named);
        folders.push_back("/tmp/" + named);
    }
    // The server runs as the prefix's owner.
    folders.push_back("/tmp/.wine-" + std::to_string(prefix.st_uid));
    // A server started by us under another owner's prefix would use our own uid.
    if (prefix.st_uid != ::getuid()) folders.push_back("/tmp/.wine-" + std::to_string(::getuid()));
    for (const std::string& folder : folders)
        if (lockHeld(folder + "/" + server + "/lock")) return true;
    return false;
}

}  // namespace torumek
