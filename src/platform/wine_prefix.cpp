/*
 * Answers questions about Wine prefixes from what is on disk, through stat calls and directory
 * listings that change nothing. Lookups that start from a drive root normalise it as text, judge
 * its last component, then test the folder above it for Wine's own files. No state is kept between
 * calls, so an answer holds only for the moment it was asked.
 */
#include "platform/wine_prefix.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace torumek {

namespace {

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A trailing slash survives lexically_normal as an empty last component, so "/p/drive_c/" has no
// filename. Stepping to the parent gives "/p/drive_c", whose filename and parent the callers read.
// Symbolic links are not resolved.
std::filesystem::path normalRoot(const std::string& hostRoot) {
    std::filesystem::path root = std::filesystem::path(hostRoot).lexically_normal();
    if (!root.has_filename()) root = root.parent_path();
    return root;
}

// The entry of `dir` named `name` without regard to case, as it is on disk.
std::optional<std::string> entryIgnoringCase(const std::string& dir, const char* name) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, name) == 0) {
            found = e->d_name;
            break;
        }
        // A name differing only in case is kept as a fallback while the search goes on, since an
        // exact match may still follow and wins.
        if (!found && ::strcasecmp(e->d_name, name) == 0) found = e->d_name;
    }
    ::closedir(d);
    return found;
}

bool holdsAnyEntry(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    // A directory that cannot be opened counts as holding nothing.
    if (!d) return false;
    bool any = false;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            any = true;
            break;
        }
    }
    ::closedir(d);
    return any;
}

}  // namespace

std::optional<std::string> winePrefixOfRoot(const std::string& hostRoot) {
    const std::filesystem::path root = normalRoot(hostRoot);
    const std::string leaf = root.filename().string();
    // The prefix "drive_" is six characters, so a length of 7 leaves one letter: "drive_c" and
    // "drive_Z" pass, "drive_1" and "drive_cd" do not.
    const bool driveFolder = leaf.size() == 7 && leaf.compare(0, 6, "drive_") == 0 &&
                             ((leaf[6] >= 'a' && leaf[6] <= 'z') || (leaf[6] >= 'A' && leaf[6] <= 'Z'));
    if (!driveFolder) return std::nullopt;
    const std::string prefix = root.parent_path().string();
    if (isRegularFile(prefix + "/system.reg") || isDirectory(prefix + "/dosdevices")) return prefix;
    return std::nullopt;
}

bool isWinePrefixFolder(const std::string& dir) {
    return isDirectory(dir + "/drive_c") && isRegularFile(dir + "/system.reg");
}

std::optional<std::string> watchedWinePrefix(const std::string& hostRoot) {
    const std::filesystem::path root = normalRoot(hostRoot);
    if (root.filename() != "drive_c") return std::nullopt;
    const std::string prefix = root.parent_path().string();
    if (!isRegularFile(prefix + "/system.reg")) return std::nullopt;
    return prefix;
}

std::string wineSystemDirectoryName(const std::string& windowsHostDir) {
    // An empty syswow64 falls through to system32. The name returned is spelled as on disk, with
    // the literal "system32" only when no entry matches.
    if (auto wow = entryIgnoringCase(windowsHostDir, "syswow64"); wow && holdsAnyEntry(windowsHostDir + "/" + *wow))
        return *wow;
    return entryIgnoringCase(windowsHostDir, "system32").value_or("system32");
}

Result<std::optional<std::string>, ErrorLine> defaultWineDrive(const char* winePrefixVariable, const char* home) {
    if (winePrefixVariable && *winePrefixVariable) {
        const std::string prefix = winePrefixVariable;
        const std::string drive = (std::filesystem::path(prefix) / "drive_c").lexically_normal().string();
        if (isDirectory(drive)) return std::optional<std::string>(drive);
        struct stat st {};
        // The reason is sought from the outside in: the prefix cannot be reached, is no directory,
        // or lacks drive_c.
        const std::string why = ::stat(prefix.c_str(), &st) != 0
                                    ? (errno == ENOENT ? "not found" : std::strerror(errno))
                                : !S_ISDIR(st.st_mode) ? "not a directory"
                                                       : "it holds no drive_c folder";
        return ErrorLine{"torumek: WINEPREFIX " + prefix + " names no Wine prefix: " + why};
    }
    if (home && *home) {
        const std::string drive = (std::filesystem::path(home) / ".wine" / "drive_c").lexically_normal().string();
        if (isDirectory(drive)) return std::optional<std::string>(drive);
    }
    // Having no default drive is a successful, empty result, not an error.
    return std::optional<std::string>();
}

}  // namespace torumek
