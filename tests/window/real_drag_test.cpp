// One real drag through the window system, driven by mouse events.
#include <QApplication>
#include <QtTest>
#include <cstdlib>

#include "app/window/drag_feedback.h"
#include "app/window/fonts.h"
#include "counted_skip.h"
#include "drag_setup.h"

using namespace torumek;
using namespace torumek::fixtures;

class RealDragTest : public QObject {
    Q_OBJECT

private slots:
    void dragFromList1OverTargetsOntoImage1() {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) TORUMEK_QSKIP("needs a display (Xvfb)");
        TempDrive drive;
        // The drag's events in the order they happen. Declared before the form because the
        // handlers moved into the form keep a reference to it.
        std::vector<std::string> seen;
        int activations = 0;
        BindingTable t = dragBindings(activations);
        // Called after the real handler has run, so the number written down is the icon that
        // handler chose, not the one it found.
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
        showForDrag(form, activations);
        // A failed check inside showForDrag returns only from that helper, so the test has to stop
        // here itself.
        if (QTest::currentTestFailed()) return;

        QWindow* window = form.windowHandle();
        const QPoint press = firstRowOfList1(form);
        const QPoint image3 = centreOf(form, "Image3");
        // Two points lie on Image3 to show that moving within a target brings no second enter.
        // Label5 then gives the leave, and Image1 the last enter and the drop.
        const QPoint path[] = {press + QPoint(0, 6), image3, image3 + QPoint(2, 2), centreOf(form, "Label5"),
                               centreOf(form, "Image1")};

        // The drag runs its own loop inside the press; the moves come from
        // a timer inside that loop.
        int step = 0;
        // Started before the press, since the press may not return until the drag is over. Each
        // tick makes one move; with five points, the sixth tick stops the timer and releases the
        // button at the last point.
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
        // Waits for the timer in case the press returned before the path was finished, then for
        // the four entries, as the drop may arrive after the release.
        QTRY_VERIFY(!mover.isActive());
        QTRY_COMPARE(seen.size(), size_t(4));
        const auto icon = [](DragIcon i) { return std::to_string(static_cast<int>(i)); };
        QCOMPARE(seen,
                 (std::vector<std::string>{"enter " + icon(DragIcon::SetBase), "leave " + icon(DragIcon::Document),
                                           "enter " + icon(DragIcon::Open), "drop W261220.INI"}));
        // The drag began in List1, yet List2 must carry the open icon as well at the end.
        QCOMPARE(form.controls().listDragIcon(ListId::List2), DragIcon::Open);
    }
};

int main(int argc, char** argv) {
    // Without a display the test skips, but Qt still needs a platform.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform when the application is constructed, so the variable has to be set
    // before this line.
    QApplication app(argc, argv);
    installFontSubstitutions();
    RealDragTest test;
    return countedSkipStatus(QTest::qExec(&test, argc, argv));
}

#include "real_drag_test.moc"
