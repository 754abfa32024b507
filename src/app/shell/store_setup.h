#pragma once
#include <optional>
#include <string>

#include "platform/drive_table.h"
#include "platform/error_line.h"
#include "platform/fs_error.h"
#include "platform/host_path.h"

namespace torumek {

// The host path of the drive's store WINDOWS\TORUMEK: folders already on
// disk keep their own case (a Wine prefix's "windows"), the rest is written
// as DOS names it. None when the current drive has no folder on the host.
std::optional<HostPath> storeHostPath(const DriveTable& drives);

// The one line for a drive whose store has no host path.
std::string storeWithoutFolderText(const DriveTable& drives);

bool hasStore(const DriveTable& drives);

// Creates the store at storeHostPath(), inside the folders that exist, so a
// drive never gets a second WINDOWS tree; its path, or a one-line message
// naming the path when it cannot.
Result<HostPath, ErrorLine> createStore(const DriveTable& drives);

// The drive root a folder the user picked stands for: the folder itself when
// it holds WINDOWS (any case), its drive_c when it is a Wine prefix.
std::optional<std::string> driveRootOfChoice(const std::string& folder);

}  // namespace torumek
