#include "app/window/byte_list_view.h"

#include <QMouseEvent>

namespace torumek {

ByteListView::ByteListView(QWidget* parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
}

void ByteListView::mousePressEvent(QMouseEvent* event) {
    QListView::mousePressEvent(event);
    if (onMouseDown) onMouseDown();
    // A drag started by the handler took the button release; the view must
    // not stay in the middle of a press.
    if (state() != NoState) setState(NoState);
}

}  // namespace torumek
