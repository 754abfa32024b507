#include "app/window/byte_list_view.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>

namespace torumek {

namespace {

// Every row the same height, whatever the style would pad it to.
class RowHeightDelegate final : public QStyledItemDelegate {
public:
    RowHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(height_);
        return size;
    }

private:
    int height_;
};

}  // namespace

ByteListView::ByteListView(QWidget* parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
}

void ByteListView::fitWholeRows(int height) {
    rowHeight_ = QFontMetrics(font()).height();
    setItemDelegate(new RowHeightDelegate(rowHeight_, this));
    const int frame = 2 * frameWidth();
    const int rows = std::max(1, (height - frame) / rowHeight_);
    resize(width(), rows * rowHeight_ + frame);
}

void ByteListView::mousePressEvent(QMouseEvent* event) {
    QListView::mousePressEvent(event);
    if (onMouseDown) onMouseDown();
    // A drag started by the handler took the button release; the view must
    // not stay in the middle of a press.
    if (state() != NoState) setState(NoState);
}

void ByteListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first press's drag took the view's own record of the pressed item
    // (doubleClicked() never comes) and may have left no item chosen: the
    // item under the pointer is the one meant.
    const QModelIndex at = indexAt(event->position().toPoint());
    if (onDoubleClick && event->button() == Qt::LeftButton && at.isValid()) {
        event->accept();
        if (!selectionModel()->isSelected(at)) setCurrentIndex(at);
        onDoubleClick();
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

}  // namespace torumek
