#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/error_line.h"
#include "platform/fs_error.h"

namespace torumek {

// The one user other than root who owns something on the paths a root run
// was given, and where that was first seen.
struct PathOwner {
    uid_t uid = 0;
    gid_t gid = 0;      // the group of that component, for a uid with no account
    std::string where;  // the component as it was reached
};

// A folder the walk ended on, held open from the walk: who looks at the
// path again can tell whether it still names that folder.
class WalkedFolder {
public:
    WalkedFolder() = default;
    WalkedFolder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~WalkedFolder();
    WalkedFolder(WalkedFolder&& o) noexcept : fd_(o.fd_), path_(std::move(o.path_)) { o.fd_ = -1; }
    WalkedFolder& operator=(WalkedFolder&& o) noexcept;
    WalkedFolder(const WalkedFolder&) = delete;
    WalkedFolder& operator=(const WalkedFolder&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // Empty when `path()` looked up now, with the rights the run has now,
    // is the folder the walk judged; otherwise why not.
    std::string lookedUpAgain() const;

private:
    int fd_ = -1;
    std::string path_;
};

struct PathOwners {
    std::optional<PathOwner> owner;     // nullopt: root's alone
    std::vector<WalkedFolder> folders;  // one per path that ended on a folder
};

// Judges every component of each absolute path, from "/", without following
// a link: a link is judged by its own owner, then its target's components in
// turn. A component a uid other than root owns names the run's owner; a
// second such uid, or a folder that others than its owner can write (its
// group counts as others unless the owner is its one member) without the
// sticky bit, is refused with the one line naming it. A path ends where a
// component is missing or is not a folder.
Result<PathOwners, ErrorLine> judgePathOwners(const std::vector<std::string>& paths);

}  // namespace torumek
