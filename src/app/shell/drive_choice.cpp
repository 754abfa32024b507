#include "app/shell/drive_choice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/shell/store_setup.h"
#include "platform/drive_owner.h"
#include "platform/message_catalogue.h"
#include "platform/path_owners.h"
#include "platform/wine_prefix.h"

namespace torumek {

namespace {

// Empty when `path` is a directory, otherwise why it is not one.
std::string notADirectory(const std::string& path) {
    struct stat st {};
    // storeIsThere compares this result with "not found", so the wording here and there must
    // change together.
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? "not found" : std::strerror(errno);
    return S_ISDIR(st.st_mode) ? std::string() : "not a directory";
}

// The drive of the Wine prefix the user works with, for a run outside every
// drive: nullopt when there is none; the one line when WINEPREFIX names no
// prefix.
Result<std::optional<DriveTable>, ErrorLine> winePrefixDriveTable(std::string& given) {
    const char* prefix = std::getenv("WINEPREFIX");
    const Result<std::optional<std::string>, ErrorLine> wine = defaultWineDrive(prefix, std::getenv("HOME"));
    if (!wine) return wine.error();
    if (!*wine) return std::optional<DriveTable>();
    // The variable as it was set, before its ".." and "//" were taken out.
    given = prefix && *prefix ? std::string(prefix) + "/drive_c" : **wine;
    return std::optional<DriveTable>(driveTableForRoot(**wine));
}

DriveChoice found(DriveTable drives, DriveSource source, std::string given) {
    return {std::move(drives), source, {}, std::move(given)};
}

// `path` as it was given, below the current folder when relative: "." and
// ".." are left for the walk, where they mean what they mean to the kernel.
std::string asGiven(const std::string& path, const std::string& currentFolder) {
    return !path.empty() && path[0] == '/' ? path : currentFolder + "/" + path;
}

// Every path a root run's identity is judged on: how the drive was named,
// the prefix folder and its entry for the drive, the drive root and the
// store (which holds WINDOWS).
std::vector<std::string> pathsToJudge(const DriveTable& drives, const std::string& given) {
    std::vector<std::string> paths{given};
    const std::string root = driveRootFolder(drives);
    if (drives.winePrefixDrive) {
        const std::string& prefix = drives.roots.at(*drives.winePrefixDrive).str();
        paths.push_back(prefix);
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(drives.currentDrive)));
        paths.push_back(prefix + "/dosdevices/" + letter + ":");
    }
    paths.push_back(root);
    if (const std::optional<HostPath> store = storeHostPath(drives)) paths.push_back(store->str());
    return paths;
}

}  // namespace

std::string currentHostDirectory() {
    std::error_code ec;
    auto p = std::filesystem::current_path(ec);
    return ec ? std::string(".") : p.string();
}

DriveChoice chooseDrive(const DriveChoiceInputs& inputs) {
    if (inputs.root) {
        const std::string why = notADirectory(*inputs.root);
        if (!why.empty())
            return {std::nullopt, DriveSource::Root, filled(tr("torumek: drive root %s: %s"), {*inputs.root, why}), {}};
        return found(driveTableForRoot(std::filesystem::absolute(*inputs.root).lexically_normal().string()),
                     DriveSource::Root, asGiven(*inputs.root, inputs.currentFolder));
    }
    if (std::optional<DriveTable> drives = driveTableFromDirectory(inputs.currentFolder))
        return found(std::move(*drives), DriveSource::CurrentFolder, asGiven(inputs.currentFolder, "/"));
    if (inputs.remembered) {
        if (std::optional<std::string> root = inputs.remembered())
            return found(driveTableForRoot(*root), DriveSource::Remembered, asGiven(*root, inputs.currentFolder));
    }
    std::string prefixGiven;
    Result<std::optional<DriveTable>, ErrorLine> prefixDrive = winePrefixDriveTable(prefixGiven);
    if (!prefixDrive) return {std::nullopt, DriveSource::WinePrefix, prefixDrive.error().line, {}};
    if (*prefixDrive)
        return found(std::move(**prefixDrive), DriveSource::WinePrefix, asGiven(prefixGiven, inputs.currentFolder));
    if (inputs.choose) {
        if (std::optional<std::string> root = inputs.choose())
            return found(driveTableForRoot(*root), DriveSource::Chooser, asGiven(*root, inputs.currentFolder));
        return {std::nullopt, DriveSource::Chooser, {}, {}};
    }
    return {std::nullopt,
            DriveSource::WinePrefix,
            filled(tr("torumek: no drive root (a folder holding WINDOWS) at or above %s, and no Wine prefix "
                      "($WINEPREFIX or ~/.wine)"),
                   {inputs.currentFolder}),
            {}};
}

std::optional<std::string> takeDriveOwnersIdentity(DriveTable& drives, const std::string& given, bool asRoot) {
    if (asRoot || ::geteuid() != 0) return std::nullopt;
    const Result<PathOwners, ErrorLine> judged = judgePathOwners(pathsToJudge(drives, given));
    if (!judged) return judged.error().line;
    if (!judged->owner) return std::nullopt;
    if (std::optional<std::string> refused = becomeDriveOwner(*judged->owner)) return refused;
    drives = driveTableAgain(drives);
    // Only root and the owner could have changed a path the walk let
    // through; what the owner sees now must still be what was judged.
    for (const WalkedFolder& folder : judged->folders)
        if (const std::string why = folder.lookedUpAgain(); !why.empty())
            return "torumek: " + folder.path() + ": " + why + " (as " + takenIdentityText(*takenIdentity()) + ")";
    return std::nullopt;
}

Result<HostPath, ErrorLine> storeIsThere(const DriveTable& drives) {
    const std::optional<HostPath> storeDir = storeHostPath(drives);
    if (!storeDir) return ErrorLine{storeWithoutFolderText(drives), "finding the store", driveRootFolder(drives)};
    const std::string& store = storeDir->str();
    const std::string why = notADirectory(store);
    if (why == "not found")
        return ErrorLine{filled(tr("torumek: store directory not found: %s (create it, in any letter case, to start "
                                   "keeping backups)"),
                                {store}) +
                             storeToMakeNote(store),
                         "finding the store", store};
    if (!why.empty())
        return ErrorLine{filled(tr("torumek: store directory %s: %s"), {store, why}) + storeOwnerNote(store),
                         "finding the store", store};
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
    if (std::optional<std::string> refused = takeDriveOwnersIdentity(*choice.drives, choice.given, options.asRoot))
        return ErrorLine{std::move(*refused), "taking the drive owner's identity", driveRootFolder(*choice.drives)};
    if (const Result<HostPath, ErrorLine> store = storeIsThere(*choice.drives); !store) return store.error();
    return std::move(*choice.drives);
}

}  // namespace torumek
