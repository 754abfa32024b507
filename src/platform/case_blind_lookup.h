#pragma once
#include <sys/stat.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/bytes.h"
#include "platform/dos_path.h"
#include "platform/drive_table.h"
#include "platform/file_system.h"

namespace torumek {

// Turns DOS paths into host paths, matching each component without regard
// to case against what is on disk. Directory listings are cached by host
// path (upper-cased CP932 name -> host name), so that case-blind lookups
// cost one scan per directory change instead of one per file.
class CaseBlindLookup {
public:
    explicit CaseBlindLookup(DriveTable drives) : drives_(std::move(drives)) {}

    const DriveTable& drives() const { return drives_; }

    // Host path of a DOS path that trusts the cached listings and touches
    // the disk not at all, so a loop over thousands of files costs one
    // system call each; callers fall back to resolveCareful() when the path
    // it gives does not exist.
    FsStatus resolveQuick(const Bytes& dosPath, std::string& host);

    // Host path of a DOS path as the disk has it now: each component is the
    // exact name when it is on disk, otherwise the on-disk name equal to it
    // without regard to case, otherwise the name as written (a file about to
    // be created). `leafExists` tells whether the last component is on disk.
    FsStatus resolveCareful(const Bytes& dosPath, std::string& host, bool* leafExists = nullptr);

private:
    struct Listing {
        timespec mtime{};
        std::unordered_map<Bytes, std::string> names;
        std::unordered_set<std::string> exact;  // names as on disk, which win over case-folded ones
    };

    const Listing* listing(const std::string& dir);
    // The host path of the drive root of a DOS path, and its components.
    FsStatus driveRoot(const Bytes& dosPath, std::string& host, std::vector<Bytes>& parts);
    // On a Wine prefix's drive, WINDOWS\SYSTEM names the prefix's system
    // directory as long as no folder of that name exists.
    void redirectSystemDirectory(DosPath& path, const std::string& rootHost);

    DriveTable drives_;
    std::unordered_map<std::string, Listing> listings_;
};

}  // namespace torumek
