#pragma once
#include "platform/bytes.h"

namespace torumek {

// Whether a line of a check file may be dragged out: an added or updated
// entry of the file types the drop targets know.
bool isDraggableLine(const Bytes& line);

}  // namespace torumek
