#pragma once
#include <functional>
#include <optional>

#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

// What the store's flag files say a start does: OPEN's first line ("CHK" or
// "ICO", anything else no check), SRH (the INI stage only), and whether the
// date file's backup is there to be put back. A file that is missing,
// cannot be opened or has no line counts as absent.
struct StartupFlags {
    std::optional<Bytes> open;
    bool iniOnly = false;
    bool dateBackup = false;
};
StartupFlags readStartupFlags(FileSystem& fs);

// The mode of the change check a start runs; none without OPEN's "CHK" or
// "ICO", or without a store (no current directory).
std::optional<int> startupCheckMode(FileSystem& fs, const StartupFlags& flags);

// First activation of the window: captions, today's date, option menus from
// the flag files, the start-up change check and the minimising. The change
// check is handed in so the window and the command line share this code.
void Form1_Activate(Controls& ui, Platform& platform, const std::function<void(int mode)>& changeCheck);

// Option menu items.
void GOSET_Click(Controls& ui, Platform& platform);
void backicon_Click(Controls& ui, Platform& platform);
void DIRSRECH_Click(Controls& ui, Platform& platform);

}  // namespace torumek
