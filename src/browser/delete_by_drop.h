#pragma once
#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

// A drop on Image2, the waste bin: the dragged file is deleted when its type
// may be, and its entry leaves the list it came from. Store files that the
// date file still names are kept.
void Image2_DragDrop(Controls& ui, Platform& platform, ListId source);

}  // namespace torumek
