/*
 * Works out which host folders stand for DOS drives, either from a given root or by climbing from
 * a directory to the nearest folder with a WINDOWS entry. The climb ends in the same builder that
 * serves a given root and then only adds the current subdirectory. Paths are normalised as text,
 * so links in them are not resolved.
 */
#include "platform/drive_table.h"

#include <dirent.h>
#include <strings.h>

#include <cctype>
#include <cstring>
#include <filesystem>

#include "platform/wine_prefix.h"

namespace torumek {

namespace {

// The host path of the entry named WINDOWS in any case, exact case first.
std::optional<std::string> windowsDirectoryOf(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, "WINDOWS") == 0) {
            found = dir + "/" + e->d_name;
            break;
        }
        // The walk goes on after a match in another case, since an exact WINDOWS may still follow;
        // the first such match stays as the fallback.
        if (!found && ::strcasecmp(e->d_name, "WINDOWS") == 0) found = dir + "/" + e->d_name;
    }
    ::closedir(d);
    return found;
}

bool hasWindowsEntry(const std::string& dir) { return windowsDirectoryOf(dir).has_value(); }

}  // namespace

char driveLetterForRoot(const std::string& hostRoot) {
    std::string name = std::filesystem::path(hostRoot).lexically_normal().filename().string();
    // A path ending in a slash has an empty last part, so for /p/drive_d/ the name comes from its
    // parent path and is drive_d.
    if (name.empty()) name = std::filesystem::path(hostRoot).lexically_normal().parent_path().filename().string();
    if (name.size() == 7 && name.compare(0, 6, "drive_") == 0 && std::isalpha(static_cast<unsigned char>(name[6])))
        return static_cast<char>(std::toupper(static_cast<unsigned char>(name[6])));
    return 'C';
}

DriveTable driveTableForRoot(const std::string& hostRoot) {
    DriveTable t;
    std::string root = std::filesystem::path(hostRoot).lexically_normal().string();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (isWinePrefixFolder(root)) root += "/drive_c";
    t.currentDrive = driveLetterForRoot(root);
    t.roots[t.currentDrive] = HostPath(root);
    if (auto prefix = watchedWinePrefix(root)) {
        const std::string windows = windowsDirectoryOf(root).value_or(root + "/windows");
        t.systemDirectories[t.currentDrive] = wineSystemDirectoryName(windows);
        // The prefix folder takes the last letter no drive has.
        for (char letter = 'Z'; letter > 'A'; --letter) {
            // With only C in use, Z is free at the first try; the loop ends at B and never gives
            // out A.
            if (t.roots.count(letter)) continue;
            t.roots[letter] = HostPath(*prefix);
            t.winePrefixDrive = letter;
            break;
        }
    }
    return t;
}

std::optional<DriveTable> driveTableFromDirectory(const std::string& hostDir) {
    std::error_code ec;
    std::filesystem::path start = std::filesystem::absolute(hostDir, ec).lexically_normal();
    if (ec) return std::nullopt;
    std::filesystem::path dir = start;
    while (true) {
        if (hasWindowsEntry(dir.string())) {
            DriveTable t = driveTableForRoot(dir.string());
            // The rest of the way down, as DOS would write it.
            std::string sub;
            // With dir /p/drive_c and start /p/drive_c/windows/temp this gives windows\temp. When
            // start is dir itself the relative path is ".", which is skipped and leaves the
            // subdirectory empty.
            for (const auto& part : start.lexically_relative(dir)) {
                std::string p = part.string();
                if (p == "." || p.empty()) continue;
                if (!sub.empty()) sub += '\\';
                sub += p;
            }
            t.currentSubdir = sub;
            return t;
        }
        // The root of the file system is its own parent, which ends the climb.
        if (!dir.has_parent_path() || dir.parent_path() == dir) return std::nullopt;
        dir = dir.parent_path();
    }
}

}  // namespace torumek
