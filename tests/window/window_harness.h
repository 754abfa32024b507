#pragma once
// A Form1 over a temp drive with a binding table the test fills, plus the
// small helpers the window tests share.
#include <QApplication>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "app/window/binding.h"
#include "app/window/form1.h"
#include "platform/cp932.h"
#include "support/temp_drive.h"

namespace torumek::fixtures {

struct MessageSeen {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool okOnly = false;
};

// Runs `show` and answers the modal message box it opens; returns what the
// box said. `seen.buttons` stays 0 when no box came.
inline MessageSeen answerMessageBox(const std::function<void()>& show) {
    MessageSeen seen;
    // A timer of our own, so it cannot fire after we return.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        seen.buttons = static_cast<int>(box->buttons().size());
        seen.okOnly = box->standardButtons() == QMessageBox::Ok;
        box->accept();
    });
    timer.start(0);
    show();
    return seen;
}

// A named child of the window (widget or action); a missing one ends the test.
template <class T>
T* child(QObject& form, const char* name) {
    T* w = form.findChild<T*>(QString::fromLatin1(name));
    if (!w) qFatal("no child %s", name);
    return w;
}

inline QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

// The texts of column `c` of a table, top to bottom.
inline QStringList column(QTableView* table, int c) {
    QStringList out;
    for (int r = 0; r < table->model()->rowCount(); ++r) out << table->model()->index(r, c).data().toString();
    return out;
}

}  // namespace torumek::fixtures
