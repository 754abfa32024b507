/*
 * Reports list drags over one control to the window through three callbacks, each given the
 * target's own identity. Enter, move and drop test the mime data with draggedList() and ignore
 * anything else. An unset callback is skipped.
 */
#include "app/window/drop_label.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

#include "app/window/drag_mime.h"

namespace torumek {

DropLabel::DropLabel(DropTarget target, QWidget* parent) : QLabel(parent), target_(target) { setAcceptDrops(true); }

void DropLabel::dragEnterEvent(QDragEnterEvent* event) {
    if (!draggedList(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (onEnter) onEnter(target_);
}

void DropLabel::dragMoveEvent(QDragMoveEvent* event) {
    if (draggedList(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DropLabel::dragLeaveEvent(QDragLeaveEvent*) {
    // A leave event carries no mime data, so there is nothing to test here.
    if (onLeave) onLeave(target_);
}

void DropLabel::dropEvent(QDropEvent* event) {
    const auto source = draggedList(event->mimeData());
    if (!source) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (onDrop) onDrop(target_, *source);
}

}  // namespace torumek
