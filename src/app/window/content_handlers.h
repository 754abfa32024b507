#pragma once
#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

// The content view, run each time List1's selection changes: the lines of
// the selected store file into List2, the display mode into Label6.
void List1_Click(Controls& ui, Platform& platform);

}  // namespace torumek
