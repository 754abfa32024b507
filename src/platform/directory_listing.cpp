#include "platform/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace torumek {

namespace {

#if defined(__linux__) && !defined(SYS_getxattrat)
#define SYS_getxattrat 464
#endif

// Wine keeps a file's DOS attributes in user.DOSATTRIB; hidden is 0x2 and
// system 0x4. The attribute is read relative to the open directory where
// the kernel can, so a big directory costs no path walk per file, and not
// at all once the file system has said it keeps no such attributes.
class DosAttributes {
public:
    DosAttributes(int dirFd, const std::string& dir) : dirFd_(dirFd), dir_(dir) {}

    bool hiddenOrSystem(const char* name) {
        if (!supported_) return false;
        char buf[64];
        const ssize_t n = read(name, buf, sizeof buf - 1);
        if (n < 0) {
            if (errno == ENOTSUP) supported_ = false;
            return false;
        }
        buf[n] = '\0';
        return (std::strtoul(buf, nullptr, 0) & 0x6) != 0;
    }

private:
    ssize_t read(const char* name, char* buf, std::size_t size) {
#ifdef SYS_getxattrat
        if (relative_) {
            struct {
                std::uint64_t value;
                std::uint32_t size;
                std::uint32_t flags;
            } args{reinterpret_cast<std::uintptr_t>(buf), static_cast<std::uint32_t>(size), 0};
            const long n = ::syscall(SYS_getxattrat, dirFd_, name, 0, "user.DOSATTRIB", &args, sizeof args);
            if (n >= 0 || (errno != ENOSYS && errno != EINVAL && errno != EPERM)) return static_cast<ssize_t>(n);
            relative_ = false;  // an older kernel, or a sandbox that forbids the call
        }
#endif
        return ::getxattr((dir_ + "/" + name).c_str(), "user.DOSATTRIB", buf, size);
    }

    int dirFd_;
    const std::string& dir_;
    bool supported_ = true;
    bool relative_ = true;
};

}  // namespace

bool forEachOrdinaryFile(const std::string& dir, bool withStatus, const HostNameFilter& wanted,
                         const OrdinaryFileVisitor& visit) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    DIR* d = ::fdopendir(dfd);
    if (!d) {
        ::close(dfd);
        return false;
    }
    DosAttributes attributes(dfd, dir);
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;  // hidden on the host, and "." / ".."
        struct stat st {};
        if (withStatus || e->d_type != DT_REG) {
            if (e->d_type != DT_REG && e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
            if (::fstatat(dfd, e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        }
        if (wanted && !wanted(e->d_name)) continue;
        if (attributes.hiddenOrSystem(e->d_name)) continue;
        if (!visit(e->d_name, st)) break;
    }
    ::closedir(d);
    return true;
}

}  // namespace torumek
