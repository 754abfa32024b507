#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/snapshot_entry.h"

namespace torumek {

// What a snapshot takes, all host paths.
struct SnapshotScope {
    std::string root;  // entry paths are relative to it
    // Every folder below the root, each file, link and other non-folder in it, links never followed; or,
    // when false, only the ordinary files (as a file list takes them) directly in `folders`.
    bool wholeTree = true;
    std::vector<std::string> excluded;  // folders a whole-tree walk leaves out (the store)
    std::vector<std::string> folders;   // below the root, for a walk that is not whole-tree
};

struct SnapshotFailure {
    std::string path;
    std::string reason;
};

// Visits every entry of the scope once, in the order comparePaths() gives. False with `failure` set when a
// folder cannot be read (a file or folder that goes away meanwhile is simply not seen), or when `visit`
// returns false (failure then left empty).
bool takeSnapshot(const SnapshotScope& scope, const std::function<bool(const SnapshotEntry&)>& visit,
                  SnapshotFailure& failure);

}  // namespace torumek
