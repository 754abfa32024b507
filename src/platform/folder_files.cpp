/*
 * Reads a host folder's matching files into a map in one pass over the directory. Names are
 * filtered first by ending and then by entry type; each one left is opened relative to the open
 * directory, and its bytes or its own error become its entry, so one unreadable file does not stop
 * the rest.
 */
#include "platform/folder_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace torumek {

namespace {

bool endsWithBlind(std::string_view name, std::string_view extension) {
    // The name must be longer than the extension: `.ini` alone does not match `.ini`.
    if (name.size() <= extension.size()) return false;
    const std::string_view end = name.substr(name.size() - extension.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        const auto a = static_cast<unsigned char>(end[i]);
        const auto b = static_cast<unsigned char>(extension[i]);
        // Bit 0x20 folds the case of ASCII letters only: 'I' (0x49) becomes 'i' (0x69). Folding
        // other bytes would make '[' (0x5B) equal '{' (0x7B).
        const bool letter = (a | 0x20) >= 'a' && (a | 0x20) <= 'z';
        if (letter ? (a | 0x20) != (b | 0x20) : a != b) return false;
    }
    return true;
}

Result<std::string> readSmallFile(int dirFd, const char* name, std::uint64_t maxBytes) {
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open, and O_NOFOLLOW makes a
    // symbolic link fail; fstat() then judges the file actually opened.
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errnoError(errno, "opening", HostPath(name));
    struct stat st {};
    Result<std::string> text = FsError(FsStatus::NotRegular);
    if (::fstat(fd, &st) != 0) {
        text = errnoError(errno, "reading its status", HostPath(name));
    } else if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        text = FsError(FsStatus::TooBig);
    } else if (S_ISREG(st.st_mode)) {
        std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t got = 0;
        text = std::string();
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            // A failed read is never the file's end.
            if (n < 0) text = errnoError(errno, "reading", HostPath(name));
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // A file that shrank after fstat() ends early: 100 bytes expected and 60 read give 60.
        bytes.resize(got);
        if (text) text = std::move(bytes);
    }
    ::close(fd);
    return text;
}

}  // namespace

std::map<std::string, Result<std::string>> readHostFolderFiles(const std::string& hostDir, std::string_view extension,
                                                               std::uint64_t maxBytes) {
    std::map<std::string, Result<std::string>> files;
    DIR* d = ::opendir(hostDir.c_str());
    if (!d) return files;
    while (const dirent* e = ::readdir(d)) {
        if (!endsWithBlind(e->d_name, extension)) continue;
        // Some file systems report no type, so DT_UNKNOWN passes and fstat() decides.
        if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN) continue;
        files.emplace(e->d_name, readSmallFile(::dirfd(d), e->d_name, maxBytes));
    }
    ::closedir(d);
    return files;
}

}  // namespace torumek
