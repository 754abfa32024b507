/*
 * Keeps a list drag accepted over the window's background but refuses the drop itself. Enter and
 * move apply the same draggedList() test, so foreign drags are ignored in both.
 */
#include "app/window/client_area.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

#include "app/window/drag_mime.h"

namespace torumek {

ClientArea::ClientArea(QWidget* parent) : QWidget(parent) { setAcceptDrops(true); }

void ClientArea::dragEnterEvent(QDragEnterEvent* event) {
    if (draggedList(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ClientArea::dragMoveEvent(QDragMoveEvent* event) {
    if (draggedList(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ClientArea::dropEvent(QDropEvent* event) { event->ignore(); }

}  // namespace torumek
