/*
 * Swaps the drag icon of the source lists as a drag enters or leaves a drop target. Both entry
 * points go through setIcons(), so leaving resets the same lists that entering changed.
 */
#include "app/window/drag_feedback.h"

namespace torumek {

namespace {

DragIcon iconOf(const Controls& ui, DropTarget target) {
    switch (target) {
        case DropTarget::Image1: return ui.dragIconOf(ImageId::Image1);
        case DropTarget::Image2: return ui.dragIconOf(ImageId::Image2);
        case DropTarget::Image3: return ui.dragIconOf(ImageId::Image3);
        case DropTarget::Label1: return ui.dragIconOf(LabelId::Label1);
    }
    // Reached just for a value outside the four enumerators; it falls back to the default icon.
    return ui.dragIconOf(LabelId::Label3);
}

bool changesList2(DropTarget target) { return target == DropTarget::Image1 || target == DropTarget::Image2; }

void setIcons(Controls& ui, DropTarget target, DragIcon icon) {
    ui.setListDragIcon(ListId::List1, icon);
    if (changesList2(target)) ui.setListDragIcon(ListId::List2, icon);
}

}  // namespace

void dragEnter(Controls& ui, DropTarget target) { setIcons(ui, target, iconOf(ui, target)); }

void dragLeave(Controls& ui, DropTarget target) { setIcons(ui, target, ui.dragIconOf(LabelId::Label3)); }

}  // namespace torumek
