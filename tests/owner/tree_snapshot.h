#pragma once
// What a root run over someone else's drive may have touched, taken as it
// stands: every entry below a folder, links not followed.
#include <sys/stat.h>

#include <ctime>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace torumek::fixtures {

// What only root (or a third user) may read holds this, in its text and in
// its file names.
inline constexpr const char* kSecret = "ROOTONLY-5e1f";

struct Entry {
    ino_t inode = 0;
    timespec modified{};
    mode_t mode = 0;
    uid_t owner = 0;
    std::string bytes;  // a regular file's; a link's target
    bool operator==(const Entry& o) const {
        return std::tie(inode, modified.tv_sec, modified.tv_nsec, mode, owner, bytes) ==
               std::tie(o.inode, o.modified.tv_sec, o.modified.tv_nsec, o.mode, o.owner, o.bytes);
    }
};

using Tree = std::map<std::string, Entry>;

// Everything below `dir`, links not followed.
Tree snapshot(const std::string& dir);

// The regular files and names of `tree` that hold kSecret.
std::vector<std::string> holdersOfSecret(const Tree& tree);

}  // namespace torumek::fixtures
