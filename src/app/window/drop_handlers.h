#pragma once
#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

// The browser's drops, from the list the drag left: each takes the selected
// item of the source list, lets the logic below do what it does, and shows
// what became of it.

// A drop on Image1: the dragged file is opened in its tool, started when it
// is a program, or shown in Image1 when it is a bitmap or an icon.
void Image1_DragDrop(Controls& ui, Platform& platform, ListId source);

// A drop on Image2, the waste bin: the dragged file is deleted when its type
// may be, and its entry leaves the list it came from. Store files that the
// date file still names are kept.
void Image2_DragDrop(Controls& ui, Platform& platform, ListId source);

}  // namespace torumek
