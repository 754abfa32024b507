#pragma once
#include <string>

#include "platform/bytes.h"
#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

enum class CompareOutcome {
    NoChange,    // nothing added or deleted; no check file written
    Changed,     // the check file was written
    OpenFailed,  // the base or the current file cannot be opened
    Abandoned,   // a capacity was exceeded, or a read or write failed
};

// Why a comparison ended Abandoned or OpenFailed: what it was doing, the
// file that failed (for OpenFailed: the one that is not there) and the one
// cause.
struct CompareFailure {
    std::string step;
    Bytes path;
    std::string reason;
    bool atCapacity = false;   // the lists were full; the files themselves were fine
    bool baseMissing = false;  // OpenFailed: the base is not there
};

// Compares the base file with the current file line by line and, when they
// differ, writes the check file: a header naming the base stamp, then the
// added and updated lines, then the deleted ones. Paths are DOS paths.
CompareOutcome CompareFiles(Controls& ui, Platform& platform, const Bytes& basePath, const Bytes& currentPath,
                            const Bytes& checkPath, const Bytes& baseStamp, const Bytes& addedTag,
                            const Bytes& deletedTag, CompareFailure* failure = nullptr);

// The step of an OpenFailed comparison whose base is not there.
inline constexpr const char* kMissingBaseStep = "finding the comparison base";

// Why a file that is there cannot be opened, in a few words.
std::string openFailureText(const FsError& status);

inline constexpr const char* kCapacityText = "abandoned: more than 1499 added or 999 deleted lines";
inline constexpr const char* kReadErrorText = "read error";
// Why a reader failed: the system's words where it gave a reason, else kReadErrorText.
std::string readErrorText(const LineReader& reader);

// Capacities of the working lists. Each list needs one empty position after
// its last entry, so at most 1499 added lines can be pending at once.
inline constexpr int kAddedCapacity = 1500;
inline constexpr int kDeletedCapacity = 1500;
inline constexpr int kMovedMarkCapacity = 1000;

}  // namespace torumek
