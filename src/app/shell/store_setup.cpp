/*
 * Finds, tests and creates the store folder on the host, and works out which drive root a picked
 * folder means. storeHostPath is the single source of the location: hasStore and createStore both
 * start from it, so they agree on the folder and its case. Apart from createStore, nothing here
 * changes the disk.
 */
#include "app/shell/store_setup.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/drive_owner.h"
#include "platform/host_file_system.h"
#include "store/store_paths.h"

namespace torumek {

namespace {

bool isDirectory(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as a folder; a failed stat counts
    // as none.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A drive whose root is exactly `folder`, not one further up.
bool isDriveRoot(const std::string& folder) {
    const std::optional<DriveTable> t = driveTableFromDirectory(folder);
    // An empty subfolder means the drive's root is `folder` itself; for a folder deeper in a drive
    // it would name the way down.
    return t && t->currentSubdir.empty();
}

}  // namespace

std::optional<HostPath> storeHostPath(const DriveTable& drives) {
    HostFileSystem fs(drives);
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    const std::optional<HostPath> resolved = fs.hostPath(paths.storeDir());
    if (!resolved) return std::nullopt;
    std::string host = resolved->str();
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    return HostPath(std::move(host));
}

std::string storeWithoutFolderText(const DriveTable& drives) {
    return std::string("torumek: drive ") + drives.currentDrive + ": has no folder on the host for its store";
}

bool hasStore(const DriveTable& drives) {
    const std::optional<HostPath> store = storeHostPath(drives);
    return store && isDirectory(store->str());
}

Result<HostPath, ErrorLine> createStore(const DriveTable& drives) {
    const std::optional<HostPath> store = storeHostPath(drives);
    const auto root = drives.roots.find(drives.currentDrive);
    if (!store || root == drives.roots.end()) return ErrorLine{"torumek: no drive to create the store on"};
    // One folder at a time below the root, each only when missing.
    std::string path = root->second.str();
    // With root /p/drive_c and store /p/drive_c/windows/TORUMEK the parts are "windows" and
    // "TORUMEK". The root itself is never created.
    for (const auto& part : std::filesystem::path(store->str()).lexically_relative(root->second.str())) {
        path += '/';
        path += part.string();
        if (isDirectory(path)) continue;
        if (::mkdir(path.c_str(), 0777) != 0) {
            // Saved first, because building the message makes further calls that may overwrite
            // errno.
            const int err = errno;
            return ErrorLine{"torumek: cannot create the store directory " + path + ": " + std::strerror(err) +
                             storeOwnerNote(store->str())};
        }
    }
    return *store;
}

std::optional<std::string> driveRootOfChoice(const std::string& folder) {
    std::error_code ec;
    // Normalising can leave a trailing slash, as "/p/x/.." becomes "/p/", hence the trimming
    // below.
    const std::string absolute = std::filesystem::absolute(folder, ec).lexically_normal().string();
    if (ec || !isDirectory(absolute)) return std::nullopt;
    std::string trimmed = absolute;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    if (isDriveRoot(trimmed)) return trimmed;
    // Tried only after the folder itself has failed as a root, and it must pass the same test.
    const std::string driveC = (std::filesystem::path(trimmed) / "drive_c").string();
    if (isDirectory(driveC) && isDriveRoot(driveC)) return driveC;
    return std::nullopt;
}

}  // namespace torumek
