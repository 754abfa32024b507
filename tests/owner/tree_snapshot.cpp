/*
 * Turns a folder tree into a map from path to metadata and content, which can be compared with
 * another or searched for kSecret.
 */
#include "owner/tree_snapshot.h"

#include <filesystem>

#include "support/temp_drive.h"

namespace torumek::fixtures {

Tree snapshot(const std::string& dir) {
    namespace stdfs = std::filesystem;
    Tree out;
    for (const auto& e : stdfs::recursive_directory_iterator(dir)) {
        struct stat st {};
        // An entry that lstat cannot read, such as one just deleted, is left out.
        if (::lstat(e.path().c_str(), &st) != 0) continue;
        std::string bytes;
        if (S_ISREG(st.st_mode)) bytes = readHostFile(e.path());
        if (S_ISLNK(st.st_mode)) bytes = stdfs::read_symlink(e.path()).string();
        out[e.path().string()] = {st.st_ino, st.st_mtim, st.st_mode, st.st_uid, bytes};
    }
    return out;
}

std::vector<std::string> holdersOfSecret(const Tree& tree) {
    std::vector<std::string> found;
    for (const auto& [path, entry] : tree) {
        // The whole path is searched, so a folder named with the secret reports everything below
        // it too.
        if (path.find(kSecret) != std::string::npos) found.push_back(path);
        // A file matching by path and by content is listed twice; link targets are not searched.
        if (S_ISREG(entry.mode) && entry.bytes.find(kSecret) != std::string::npos) found.push_back(path);
    }
    return found;
}

}  // namespace torumek::fixtures
