// One real drag through the window system, driven by mouse events.
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QtTest>
#include <cstdlib>

#include "app/shell/drag_feedback.h"
#include "app/window/fonts.h"
#include "window_harness.h"

using namespace torumek;
using namespace torumek::testing;

class RealDragTest : public QObject {
    Q_OBJECT

private slots:
    void dragFromList1OverTargetsOntoImage1() {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs a display (Xvfb)");
        TempDrive drive;
        std::vector<std::string> seen;
        BindingTable t;
        int activations = 0;
        t.handlers[FormEvent::Form1_Activate] = [&activations](Controls&, Platform&) { ++activations; };
        t.handlers[FormEvent::List1_MouseDown] = [](Controls& ui, Platform&) {
            if (ui.selectedText(ListId::List1).empty()) return;
            ui.setListDragIcon(ListId::List1, ui.dragIconOf(LabelId::Label3));
            ui.startDrag(ListId::List1);
        };
        auto note = [&seen](const char* what, Controls& ui) {
            seen.push_back(std::string(what) + " " + std::to_string(static_cast<int>(ui.listDragIcon(ListId::List1))));
        };
        t.dragEnter = [note](Controls& ui, DropTarget target) {
            dragEnter(ui, target);
            note("enter", ui);
        };
        t.dragLeave = [note](Controls& ui, DropTarget target) {
            dragLeave(ui, target);
            note("leave", ui);
        };
        t.drops[DropTarget::Image1] = [&seen](Controls& ui, Platform&, ListId source) {
            seen.push_back("drop " + ui.selectedText(source));
        };
        Form1 form(drive.platform(), std::move(t));
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // A real window system activates the window, window manager or not.
        QTRY_COMPARE(activations, 1);
        form.controls().addItems(ListId::List1, {"W261220.INI", "S261220.INI"});
        form.controls().setSelectedIndex(ListId::List1, 0);

        QWindow* window = form.windowHandle();
        auto at = [&form](const char* name) {
            auto* w = form.findChild<QWidget*>(QString::fromLatin1(name));
            return w->mapTo(&form, w->rect().center());
        };
        auto* list1 = form.findChild<QListView*>(QStringLiteral("List1"));
        const QPoint press = list1->viewport()->mapTo(&form, list1->visualRect(list1->model()->index(0, 0)).center());
        const QPoint path[] = {press + QPoint(0, 6), at("Image3"), at("Image3") + QPoint(2, 2), at("Label5"),
                               at("Image1")};

        // The drag runs its own loop inside the press; the moves come from
        // a timer inside that loop.
        int step = 0;
        QTimer mover;
        mover.setInterval(30);
        QObject::connect(&mover, &QTimer::timeout, [&] {
            if (step < static_cast<int>(std::size(path))) {
                QTest::mouseMove(window, path[step++]);
            } else {
                mover.stop();
                QTest::mouseRelease(window, Qt::LeftButton, {}, path[std::size(path) - 1]);
            }
        });
        mover.start();
        QTest::mousePress(window, Qt::LeftButton, {}, press);
        QTRY_VERIFY(!mover.isActive());
        QTRY_COMPARE(seen.size(), size_t(4));
        const auto icon = [](DragIcon i) { return std::to_string(static_cast<int>(i)); };
        QCOMPARE(seen,
                 (std::vector<std::string>{"enter " + icon(DragIcon::SetBase), "leave " + icon(DragIcon::Document),
                                           "enter " + icon(DragIcon::Open), "drop W261220.INI"}));
        QCOMPARE(form.controls().listDragIcon(ListId::List2), DragIcon::Open);
    }
};

int main(int argc, char** argv) {
    // Without a display the test skips, but Qt still needs a platform.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    RealDragTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "real_drag_test.moc"
