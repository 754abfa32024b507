#pragma once
#include <optional>
#include <string>

#include "platform/drive_table.h"

namespace torumek {

// The host path of the drive's store WINDOWS\TORUMEK: folders already on
// disk keep their own case (a Wine prefix's "windows"), the rest is written
// as DOS names it.
std::string storeHostPath(const DriveTable& drives);

bool hasStore(const DriveTable& drives);

// Creates the store at storeHostPath(), inside the folders that exist, so a
// drive never gets a second WINDOWS tree. False with a one-line message
// naming the path when it cannot.
bool createStore(const DriveTable& drives, std::string& error);

// The drive root a folder the user picked stands for: the folder itself when
// it holds WINDOWS (any case), its drive_c when it is a Wine prefix.
std::optional<std::string> driveRootOfChoice(const std::string& folder);

}  // namespace torumek
