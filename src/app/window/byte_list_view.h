#pragma once
#include <QListView>
#include <functional>

namespace torumek {

// A list box: one selected item, rows of one height, and a hook for a
// mouse press after the press has moved the selection.
class ByteListView final : public QListView {
    Q_OBJECT
public:
    explicit ByteListView(QWidget* parent);

    // Rows as high as the font's own lines, and the list's height cut to the
    // whole rows that fit in `height`, so no row shows in part. Call once the
    // font and the geometry are set.
    void fitWholeRows(int height);
    int rowHeight() const { return rowHeight_; }

    std::function<void()> onMouseDown;
    // A double-click on an item; unset, the view's own handling stands.
    std::function<void()> onDoubleClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int rowHeight_ = 0;
};

}  // namespace torumek
