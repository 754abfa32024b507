#pragma once
#include <QWidget>

namespace torumek {

// The window's client area. It takes our list drags wherever no target
// is, so the drag icon stays shown all over the window; a drop here does
// nothing.
class ClientArea final : public QWidget {
    Q_OBJECT
public:
    explicit ClientArea(QWidget* parent);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace torumek
