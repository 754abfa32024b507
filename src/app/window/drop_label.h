#pragma once
#include <QLabel>
#include <functional>

#include "app/window/drag_feedback.h"

namespace torumek {

// A picture or label that a list can be dropped on. It tells the window
// when one of our list drags enters, leaves or drops; other drags are
// refused.
class DropLabel final : public QLabel {
    Q_OBJECT
public:
    DropLabel(DropTarget target, QWidget* parent);

    std::function<void(DropTarget)> onEnter;
    std::function<void(DropTarget)> onLeave;
    std::function<void(DropTarget, ListId)> onDrop;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    DropTarget target_;
};

}  // namespace torumek
