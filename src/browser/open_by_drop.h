#pragma once
#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

// A drop on Image1: the dragged file is opened in its tool, started when it
// is a program, or shown in Image1 when it is a bitmap or an icon.
void Image1_DragDrop(Controls& ui, Platform& platform, ListId source);

}  // namespace torumek
