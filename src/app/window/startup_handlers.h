#pragma once
#include <functional>

#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

// First activation of the window: captions, today's date, option menus from
// the flag files (readStartupFlags), the start-up change check and the
// minimising. The check is handed in: the window runs it holding the store.
void Form1_Activate(Controls& ui, Platform& platform, const std::function<void(int mode)>& changeCheck);

// Option menu items.
void GOSET_Click(Controls& ui, Platform& platform);
void backicon_Click(Controls& ui, Platform& platform);
void DIRSRECH_Click(Controls& ui, Platform& platform);

}  // namespace torumek
