#pragma once
#include <map>
#include <optional>
#include <string>

#include "platform/host_path.h"

namespace torumek {

// Which host directory stands for each DOS drive, and the current
// directory in DOS terms.
struct DriveTable {
    std::map<char, HostPath> roots;  // 'C' -> "/home/u/.wine/drive_c"
    char currentDrive = 'C';
    std::string currentSubdir;  // DOS form below the root, "" or "WINDOWS"

    // A drive that is a Wine prefix's drive_c: the folder of its WINDOWS
    // directory that WINDOWS\SYSTEM stands for while there is no such folder
    // ('C' -> "syswow64"), and the drive whose root is the prefix folder
    // itself, where the registry files lie.
    std::map<char, std::string> systemDirectories;
    std::optional<char> winePrefixDrive;
};

// The drive letter a root directory stands for: a Wine prefix's "drive_x"
// gives X, anything else C.
char driveLetterForRoot(const std::string& hostRoot);

// The drive holding `hostDir`: the nearest ancestor of it (itself included)
// that has an entry named WINDOWS in any case. nullopt when there is none.
std::optional<DriveTable> driveTableFromDirectory(const std::string& hostDir);

// A drive table whose single drive is `hostRoot`, current directory at its
// root. A Wine prefix folder (holding drive_c and system.reg) stands for its
// drive_c.
DriveTable driveTableForRoot(const std::string& hostRoot);

}  // namespace torumek
