#pragma once
#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

// Back up now: the store copy WIN.INI or SYSTEM.INI selected in List1,
// dropped on the date label, becomes today's generation backup.
void Label1_DragDrop(Controls& ui, Platform& platform);

// Set comparison base: the generation backup or dated file list selected in
// List1, dropped on the notebook, becomes the base of its kind.
void Image3_DragDrop(Controls& ui, Platform& platform);

// The stamp a dropped name stands for: the six characters after a leading
// "S" or "W", otherwise the first six.
Bytes stampOfDroppedName(const Bytes& name);

}  // namespace torumek
