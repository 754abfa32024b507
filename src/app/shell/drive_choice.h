#pragma once
#include <functional>
#include <optional>
#include <string>

#include "app/shell/command_line.h"
#include "platform/drive_table.h"
#include "platform/error_line.h"
#include "platform/fs_error.h"
#include "platform/host_path.h"

namespace torumek {

// Where a front door found its drive, in the order it looks.
enum class DriveSource { Root, CurrentFolder, Remembered, WinePrefix, Chooser };

// What a front door brings to the choice. The command line brings neither
// a remembered drive nor a chooser; the window, started from the desktop
// menu where the current folder is rarely on a drive, brings both.
struct DriveChoiceInputs {
    std::optional<std::string> root;  // --root DIR, never second-guessed
    std::string currentFolder;
    // Asked only when the current folder lies in no drive: the drive root
    // of an earlier run, while it still is one.
    std::function<std::optional<std::string>()> remembered;
    // Asked last: the drive root the user picks; nullopt when they cancel.
    std::function<std::optional<std::string>()> choose;
};

struct DriveChoice {
    std::optional<DriveTable> drives;
    DriveSource source = DriveSource::Root;  // where the drive was found, or the last place looked
    // Without a drive: the one line naming the host path; empty when the
    // user cancelled the chooser.
    std::string error;
    // The drive as it was named: --root, the current folder, $WINEPREFIX's
    // drive_c..., absolute but with its links and ".." as they were.
    std::string given;
};

// The drive is found by its names alone: --root DIR, the nearest ancestor of
// the current folder that holds WINDOWS, the remembered drive, the Wine
// prefix ($WINEPREFIX when set and not empty, else ~/.wine), the chooser. A
// WINEPREFIX that names no prefix ends the choice there with its line.
DriveChoice chooseDrive(const DriveChoiceInputs& inputs);

// The current folder as the choice takes it ("." when it cannot be named).
std::string currentHostDirectory();

// Whose run a root run is (unless `asRoot`), judged on the drive as it was
// `given` and on the paths of its prefix, root and store (judgePathOwners):
// where another user owns a component, the run goes on as that user and the
// drive is looked up again with that user's rights. Call it before anything
// on the drive is opened. The one-line refusal when the paths are refused
// or the identity could not be taken.
std::optional<std::string> takeDriveOwnersIdentity(DriveTable& drives, const std::string& given, bool asRoot);

// The drive's store directory; a one-line message naming the host path when
// the drive has none.
Result<HostPath, ErrorLine> storeIsThere(const DriveTable& drives);

// The command line's drive: chosen without questions, its owner's identity
// taken, its store there; else a one-line message naming the host path.
Result<DriveTable, ErrorLine> driveTableFor(const CommandLineOptions& options);

}  // namespace torumek
