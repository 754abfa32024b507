/*
 * Walks a host folder tree, or only some folders below its root, and hands the files found to a
 * visitor, with paths relative to the root. The whole-tree walk reports while it reads; the folder
 * walk gathers everything first and then sorts it. The order of the paths matters, since a
 * comparison merges two snapshots by it. A visitor that returns false ends either walk.
 */
#include "watch/snapshot_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/directory_listing.h"

namespace torumek {

namespace {

// Deeper than any Windows path can reach (260 characters); keeps a hostile tree from taking every file
// descriptor.
constexpr int kMaxDepth = 160;

SnapshotEntry entryOf(std::string path, const struct stat& st) {
    return SnapshotEntry{std::move(path),
                         static_cast<std::uint64_t>(st.st_size),
                         static_cast<std::int64_t>(st.st_mtim.tv_sec),
                         static_cast<std::uint32_t>(st.st_mtim.tv_nsec),
                         static_cast<std::uint64_t>(st.st_ino),
                         static_cast<std::uint32_t>(st.st_mode)};
}

// walk and descend call each other, one folder level per round, and a false from either unwinds
// the whole walk. Exclusions must be added before walk starts.
class TreeWalk {
public:
    TreeWalk(const std::function<bool(const SnapshotEntry&)>& visit, SnapshotFailure& failure)
        : visit_(visit), failure_(failure) {}

    // Keeps device and inode rather than the path, so the folder is recognised by whatever name it
    // is reached. A path that cannot be looked up excludes nothing.
    void exclude(const std::string& hostPath) {
        struct stat st {};
        if (::stat(hostPath.c_str(), &st) == 0) excluded_.emplace_back(st.st_dev, st.st_ino);
    }

    // `fd` is the folder open, owned here; `prefix` its path below the root with a "/", or "".
    bool walk(int fd, const std::string& prefix, const std::string& hostPath, int depth) {
        DIR* d = ::fdopendir(fd);
        if (!d) {
            ::close(fd);
            return fail(hostPath, errno);
        }
        std::vector<std::pair<std::string, unsigned char>> names;
        while (true) {
            // readdir returns null both at the end and on an error, and only errno tells them
            // apart.
            errno = 0;
            const dirent* e = ::readdir(d);
            if (!e) break;
            if (e->d_name[0] == '.' && (e->d_name[1] == '\0' || (e->d_name[1] == '.' && e->d_name[2] == '\0')))
                continue;
            names.emplace_back(e->d_name, e->d_type);
        }
        if (errno != 0) {
            const int err = errno;
            ::closedir(d);
            return fail(hostPath, err);
        }
        // Sorted by name within one folder, with a subfolder's files coming at its own place: a
        // folder "a" and a file "a.txt" give "a/x" before "a.txt", though plain byte order of the
        // full paths would swap them.
        std::sort(names.begin(), names.end());
        const int dfd = ::dirfd(d);
        bool ok = true;
        for (const auto& [name, type] : names) {
            std::string path = prefix + name;
            if (type == DT_DIR) {
                ok = descend(dfd, name, path, hostPath, depth);
            } else {
                // Some file systems leave the type unknown, so anything not marked as a folder is
                // looked up and may still turn out to be one. A link is reported as itself, not
                // followed.
                struct stat st {};
                if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                    if (errno == ENOENT) continue;
                    ok = fail(hostPath + "/" + name, errno);
                } else if (S_ISDIR(st.st_mode)) {
                    ok = descend(dfd, name, path, hostPath, depth);
                } else {
                    ok = visit_(entryOf(std::move(path), st));
                }
            }
            if (!ok) break;
        }
        ::closedir(d);
        return ok;
    }

private:
    bool descend(int dfd, const std::string& name, const std::string& path, const std::string& parent, int depth) {
        const std::string hostPath = parent + "/" + name;
        // Opened relative to the parent's descriptor and not through a link, so a rename higher up
        // cannot lead the walk elsewhere.
        const int fd = ::openat(dfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // Gone, or replaced by a link or a file since it was listed.
            if (errno == ENOENT || errno == ELOOP || errno == ENOTDIR) return true;
            return fail(hostPath, errno);
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int err = errno;
            ::close(fd);
            return fail(hostPath, err);
        }
        for (const auto& [dev, ino] : excluded_)
            if (st.st_dev == dev && st.st_ino == ino) {
                ::close(fd);
                return true;
            }
        // Each level keeps its descriptor open until its folder is done. A folder at depth 160 is
        // still walked; one inside it would be at 161 and fails the snapshot.
        if (depth + 1 > kMaxDepth) {
            ::close(fd);
            failure_ = {hostPath, "folders nested deeper than " + std::to_string(kMaxDepth)};
            return false;
        }
        return walk(fd, path + "/", hostPath, depth + 1);
    }

    bool fail(const std::string& path, int err) {
        failure_ = {path, std::strerror(err)};
        return false;
    }

    const std::function<bool(const SnapshotEntry&)>& visit_;
    SnapshotFailure& failure_;
    std::vector<std::pair<dev_t, ino_t>> excluded_;
};

bool folderFiles(const SnapshotScope& scope, const std::function<bool(const SnapshotEntry&)>& visit,
                 SnapshotFailure& failure) {
    // Gathered over all folders before the first visit, since sorting each folder alone would not
    // order the paths between folders.
    std::vector<SnapshotEntry> entries;
    for (const std::string& folder : scope.folders) {
        const std::string host = scope.root + "/" + folder;
        const FsStatus status = forEachOrdinaryFile(host, true, {}, [&](std::string_view name, const struct stat& st) {
            entries.push_back(entryOf(folder + "/" + std::string(name), st));
            return true;
        });
        if (status == FsStatus::Failed) {
            failure = {host, "cannot be read"};
            return false;
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const SnapshotEntry& a, const SnapshotEntry& b) { return comparePaths(a.path, b.path) < 0; });
    for (const SnapshotEntry& e : entries)
        if (!visit(e)) return false;
    return true;
}

}  // namespace

bool takeSnapshot(const SnapshotScope& scope, const std::function<bool(const SnapshotEntry&)>& visit,
                  SnapshotFailure& failure) {
    // Stays empty when the visitor stops the walk, which tells that case from a failure to read.
    failure = {};
    if (!scope.wholeTree) return folderFiles(scope, visit, failure);
    // No O_NOFOLLOW here: the root itself may be a link, unlike the folders below it.
    const int fd = ::open(scope.root.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        failure = {scope.root, std::strerror(errno)};
        return false;
    }
    TreeWalk walk(visit, failure);
    for (const std::string& e : scope.excluded) walk.exclude(e);
    return walk.walk(fd, "", scope.root, 0);
}

}  // namespace torumek
