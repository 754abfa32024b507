#include "platform/drive_table.h"

#include <dirent.h>
#include <strings.h>

#include <cctype>
#include <filesystem>

namespace torumek {

namespace {

bool hasWindowsEntry(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    bool found = false;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, "WINDOWS") == 0) {
            found = true;
            break;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace

char driveLetterForRoot(const std::string& hostRoot) {
    std::string name = std::filesystem::path(hostRoot).lexically_normal().filename().string();
    if (name.empty()) name = std::filesystem::path(hostRoot).lexically_normal().parent_path().filename().string();
    if (name.size() == 7 && name.compare(0, 6, "drive_") == 0 && std::isalpha(static_cast<unsigned char>(name[6])))
        return static_cast<char>(std::toupper(static_cast<unsigned char>(name[6])));
    return 'C';
}

DriveTable driveTableForRoot(const std::string& hostRoot) {
    DriveTable t;
    std::string root = std::filesystem::path(hostRoot).lexically_normal().string();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    t.currentDrive = driveLetterForRoot(root);
    t.roots[t.currentDrive] = root;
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
            for (const auto& part : start.lexically_relative(dir)) {
                std::string p = part.string();
                if (p == "." || p.empty()) continue;
                if (!sub.empty()) sub += '\\';
                sub += p;
            }
            t.currentSubdir = sub;
            return t;
        }
        if (!dir.has_parent_path() || dir.parent_path() == dir) return std::nullopt;
        dir = dir.parent_path();
    }
}

}  // namespace torumek
