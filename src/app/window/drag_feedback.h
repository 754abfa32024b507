#pragma once
#include "platform/controls.h"

namespace torumek {

// The four controls a list can be dropped on.
enum class DropTarget { Image1, Image2, Image3, Label1 };

// While a drag is over a target the dragged lists show the target's drag
// icon: Image1 and Image2 change both lists, Image3 and Label1 only List1,
// so a line from List2 keeps the default icon over them.
void dragEnter(Controls& ui, DropTarget target);
// Back to the default drag icon, the one Label3 carries.
void dragLeave(Controls& ui, DropTarget target);

}  // namespace torumek
