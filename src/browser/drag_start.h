#pragma once
#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

// A mouse press over List1: the title, then a drag of the selected store file.
void List1_MouseDown(Controls& ui, Platform& platform);

// A mouse press over List2: a drag of the selected check-file line, for added
// or updated entries of the file types the drop targets know.
void List2_MouseDown(Controls& ui, Platform& platform);

// Whether a List2 line may be dragged out.
bool isDraggableLine(const Bytes& line);

}  // namespace torumek
