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

    std::function<void()> onMouseDown;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace torumek
