#pragma once
// Answers every message box the window opens while it lives, and keeps what
// each one said in the form the headless controls record it.
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <vector>

#include "platform/cp932.h"
#include "platform/headless_controls.h"

namespace torumek::fixtures {

class MessageRecorder final : public QObject {
public:
    MessageRecorder() { qApp->installEventFilter(this); }
    ~MessageRecorder() override { qApp->removeEventFilter(this); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const std::vector<RecordedMessage>& messages() const { return messages_; }
    void clear() { messages_.clear(); }
    // Boxes that did not have exactly one OK button, or did not close.
    int faults() const { return faults_; }

    static BoxStyle styleOf(QMessageBox::Icon icon) {
        switch (icon) {
            case QMessageBox::Critical: return BoxStyle::Stop;
            case QMessageBox::Warning: return BoxStyle::Exclamation;
            case QMessageBox::Information: return BoxStyle::Information;
            default: return BoxStyle::Plain;
        }
    }
    static Bytes bytesOf(const QString& s) { return utf8ToCp932(s.toUtf8().toStdString()).value_or("?"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched)) {
            // Once the box runs its own loop, it is the active modal widget.
            QTimer::singleShot(0, this, [this] { answer(); });
        }
        return false;
    }

private:
    void answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ++faults_;
            return;
        }
        if (box->standardButtons() != QMessageBox::Ok || box->buttons().size() != 1) ++faults_;
        messages_.push_back({bytesOf(box->text()), styleOf(box->icon()), bytesOf(box->windowTitle())});
        box->accept();
    }

    std::vector<RecordedMessage> messages_;
    int faults_ = 0;
};

}  // namespace torumek::fixtures
