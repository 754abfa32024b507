#pragma once
#include <optional>
#include <string>

#include "app/shell/drive_choice.h"
#include "platform/drive_table.h"

class QSettings;
class QWidget;

namespace torumek {

// The drive the window last opened, while it still is a drive.
std::optional<std::string> rememberedDriveRoot(QSettings& settings);
void rememberDriveRoot(QSettings& settings, const std::string& root);

// Asks for the folder that holds WINDOWS (a drive root, a Wine prefix or its
// drive_c) until the user picks a drive or cancels (nullopt). A folder that
// is not a drive is explained and the question comes again.
std::optional<std::string> askForDriveRoot(QWidget* parent = nullptr);

// The window's drive: `where` (--root and the current folder), then the
// drive remembered in `settings`, the Wine prefix and the chooser. A
// WINEPREFIX that names no prefix is told in a box too, since the window is
// rarely started where its standard error is seen.
DriveChoice chooseWindowDrive(DriveChoiceInputs where, QSettings& settings, QWidget* parent = nullptr);

// The drive has no store: offers to create it. True once the store exists;
// false when the user declines or it cannot be made (which is told).
bool offerToCreateStore(const DriveTable& drives, QWidget* parent = nullptr);

}  // namespace torumek
