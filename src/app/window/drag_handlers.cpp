/*
 * Starts a drag from a list on a mouse press, once something is selected, giving the list Label3's
 * icon before the drag begins.
 */
#include "app/window/drag_handlers.h"

#include "browser/drag_start.h"
#include "platform/cp932.h"

namespace torumek {

void List1_MouseDown(Controls& ui, Platform&) {
    ui.setCaption(LabelId::Label7, sj("ﾄﾞﾗｯｸﾞにて設定可能"));
    if (ui.selectedText(ListId::List1).empty()) return;
    ui.setListDragIcon(ListId::List1, ui.dragIconOf(LabelId::Label3));
    ui.startDrag(ListId::List1);
}

void List2_MouseDown(Controls& ui, Platform&) {
    // List2 shows lines of the file selected in List1, so both selections are needed.
    if (ui.selectedText(ListId::List1).empty()) return;
    if (!isDraggableLine(ui.selectedText(ListId::List2))) return;
    ui.setListDragIcon(ListId::List2, ui.dragIconOf(LabelId::Label3));
    ui.startDrag(ListId::List2);
}

}  // namespace torumek
