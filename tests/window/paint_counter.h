#pragma once
// Counts the paint events one widget receives: a wait that must not freeze the window shows in it.
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace torumek::fixtures {

class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* watched) : watched_(watched) { watched_->installEventFilter(this); }
    ~PaintCounter() override { watched_->removeEventFilter(this); }
    int paints() const { return paints_; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == watched_ && event->type() == QEvent::Paint) ++paints_;
        return false;
    }

private:
    QWidget* watched_;
    int paints_ = 0;
};

}  // namespace torumek::fixtures
