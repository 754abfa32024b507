#include "app/shell/drive_choice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "app/shell/store_setup.h"
#include "platform/drive_owner.h"
#include "platform/wine_prefix.h"

namespace torumek {

namespace {

// Empty when `path` is a directory, otherwise why it is not one.
std::string notADirectory(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? "not found" : std::strerror(errno);
    return S_ISDIR(st.st_mode) ? std::string() : "not a directory";
}

// The drive of the Wine prefix the user works with, for a run outside every
// drive.
std::optional<DriveTable> winePrefixDriveTable() {
    const std::optional<std::string> wine = defaultWineDrive(std::getenv("WINEPREFIX"), std::getenv("HOME"));
    if (!wine) return std::nullopt;
    return driveTableForRoot(*wine);
}

DriveChoice found(DriveTable drives, DriveSource source) { return {std::move(drives), source, {}}; }

}  // namespace

std::string currentHostDirectory() {
    std::error_code ec;
    auto p = std::filesystem::current_path(ec);
    return ec ? std::string(".") : p.string();
}

DriveChoice chooseDrive(const DriveChoiceInputs& inputs) {
    if (inputs.root) {
        const std::string why = notADirectory(*inputs.root);
        if (!why.empty()) return {std::nullopt, DriveSource::Root, "torumek: drive root " + *inputs.root + ": " + why};
        return found(driveTableForRoot(std::filesystem::absolute(*inputs.root).lexically_normal().string()),
                     DriveSource::Root);
    }
    if (std::optional<DriveTable> drives = driveTableFromDirectory(inputs.currentFolder))
        return found(std::move(*drives), DriveSource::CurrentFolder);
    if (inputs.remembered) {
        if (std::optional<std::string> root = inputs.remembered())
            return found(driveTableForRoot(*root), DriveSource::Remembered);
    }
    if (std::optional<DriveTable> drives = winePrefixDriveTable())
        return found(std::move(*drives), DriveSource::WinePrefix);
    if (inputs.choose) {
        if (std::optional<std::string> root = inputs.choose())
            return found(driveTableForRoot(*root), DriveSource::Chooser);
        return {std::nullopt, DriveSource::Chooser, {}};
    }
    return {std::nullopt, DriveSource::WinePrefix,
            "torumek: no drive root (a folder holding WINDOWS) at or above " + inputs.currentFolder +
                ", and no Wine prefix ($WINEPREFIX or ~/.wine)"};
}

std::optional<std::string> takeDriveOwnersIdentity(DriveTable& drives, bool asRoot) {
    const uid_t before = ::geteuid();
    if (std::optional<std::string> refused = becomeDriveOwner(driveRootFolder(drives), asRoot)) return refused;
    if (::geteuid() != before) drives = driveTableAgain(drives);
    return std::nullopt;
}

Result<HostPath, ErrorLine> storeIsThere(const DriveTable& drives) {
    const std::optional<HostPath> storeDir = storeHostPath(drives);
    if (!storeDir) return ErrorLine{storeWithoutFolderText(drives), "finding the store", driveRootFolder(drives)};
    const std::string& store = storeDir->str();
    const std::string why = notADirectory(store);
    if (why == "not found")
        return ErrorLine{"torumek: store directory not found: " + store +
                             " (create it, in any letter case, to start keeping backups)",
                         "finding the store", store};
    if (!why.empty()) return ErrorLine{"torumek: store directory " + store + ": " + why, "finding the store", store};
    return *storeDir;
}

Result<DriveTable, ErrorLine> driveTableFor(const CommandLineOptions& options) {
    DriveChoiceInputs where;
    where.root = options.root;
    where.currentFolder = currentHostDirectory();
    DriveChoice choice = chooseDrive(where);
    if (!choice.drives)
        return ErrorLine{std::move(choice.error), "finding the drive", where.root.value_or(where.currentFolder)};
    // The drive is found by its names alone; its owner's identity comes
    // before anything on it is opened.
    if (std::optional<std::string> refused = takeDriveOwnersIdentity(*choice.drives, options.asRoot))
        return ErrorLine{std::move(*refused), "taking the drive owner's identity", driveRootFolder(*choice.drives)};
    if (const Result<HostPath, ErrorLine> store = storeIsThere(*choice.drives); !store) return store.error();
    return std::move(*choice.drives);
}

}  // namespace torumek
