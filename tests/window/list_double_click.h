#pragma once
// A double-click on a row of a list of the real window, through the display.
#include <QListView>
#include <QTimer>
#include <QtTest>

#include "app/window/form1.h"

namespace torumek::fixtures {

// A press on List1 starts a drag of the chosen file that runs its own loop; a release from a timer ends
// it, as the button's release does.
inline void doubleClickRow(Form1& form, QListView* list, int row) {
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QWindow* window = form.windowHandle();
    QTimer releaser;
    releaser.setInterval(20);
    QObject::connect(&releaser, &QTimer::timeout,
                     [&] { QTest::mouseRelease(window, Qt::LeftButton, {}, list->viewport()->mapTo(&form, at)); });
    releaser.start();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    releaser.stop();
}

}  // namespace torumek::fixtures
