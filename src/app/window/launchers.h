#pragma once
#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

// REGEDIT: starts the registration editor and keeps the window disabled
// until no copy of it runs any more.
void Command10_Click(Controls& ui, Platform& platform);

// HELP: opens the help file in the help viewer; does not wait.
void HELP_Click(Controls& ui, Platform& platform);

// VER: the version box.
void VER_Click(Controls& ui, Platform& platform);

}  // namespace torumek
