#pragma once
#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

// A mouse press over List1: the title, then a drag of the selected store file.
void List1_MouseDown(Controls& ui, Platform& platform);

// A mouse press over List2: a drag of the selected check-file line, where
// isDraggableLine() lets it out.
void List2_MouseDown(Controls& ui, Platform& platform);

}  // namespace torumek
