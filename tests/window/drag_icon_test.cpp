// What the user sees under the pointer during a real drag: exactly one icon,
// the target's over a target and the list's own elsewhere. The screen is
// grabbed with the pointer's image laid over it, as it is shown.
#include <QApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include "app/window/drag_feedback.h"
#include "app/window/fonts.h"
#include "app/window/form1_design.h"
#include "app/window/qt_text.h"
#include "counted_skip.h"
#include "drag_setup.h"
#include "pointer_image.h"

using namespace torumek;
using namespace torumek::fixtures;

namespace {

constexpr int kSpan = 48;  // the square around the pointer that is compared

// The screen around the pointer as shown: the grabbed pixels with the
// pointer's current image blended over them.
QImage shownAround(QScreen* screen, const QPoint& pointer, QImage* withoutPointer) {
    const QPoint corner = pointer - QPoint(kSpan / 2, kSpan / 2);
    QImage image =
        screen->grabWindow(0, corner.x(), corner.y(), kSpan, kSpan).toImage().convertToFormat(QImage::Format_RGB32);
    if (withoutPointer) *withoutPointer = image;
    PointerImage cursor;
    if (!currentPointerImage(cursor)) return {};
    QImage pointerImage(cursor.width, cursor.height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < cursor.height; ++y)
        for (int x = 0; x < cursor.width; ++x)
            pointerImage.setPixel(
                x, y, cursor.argb[static_cast<size_t>(y) * static_cast<size_t>(cursor.width) + static_cast<size_t>(x)]);
    QPainter p(&image);
    p.drawImage(QPoint(cursor.x - cursor.xhot, cursor.y - cursor.yhot) - corner, pointerImage);
    p.end();
    return image;
}

// The same square as it was before the drag, with `icon` centred on the pointer.
QImage expectedAround(const QImage& before, const QPoint& pointer, DragIcon icon) {
    const QPixmap pixmap(uiText(dragIconPath(icon)));
    QImage image = before.copy(QRect(pointer - QPoint(kSpan / 2, kSpan / 2), QSize(kSpan, kSpan)));
    QPainter p(&image);
    p.drawPixmap(QPoint(kSpan / 2, kSpan / 2) - QPoint(pixmap.width() / 2, pixmap.height() / 2), pixmap);
    return image;
}

void xdotool(const QStringList& args) { QProcess::execute(QStringLiteral("xdotool"), args); }

void moveTo(const QPoint& p) { xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}); }

}  // namespace

class DragIconTest : public QObject {
    Q_OBJECT

private slots:
    void oneIconUnderThePointer() {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) TORUMEK_QSKIP("needs a display (Xvfb)");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) TORUMEK_QSKIP("needs xdotool");
        PointerImage probe;
        QVERIFY2(currentPointerImage(probe), "no pointer image from the display (XFixes)");

        TempDrive drive;
        int activations = 0;
        BindingTable t = dragBindings(activations);
        std::vector<DropTarget> entered;
        t.dragEnter = [&entered](Controls& ui, DropTarget target) {
            dragEnter(ui, target);
            entered.push_back(target);
        };
        t.dragLeave = [](Controls& ui, DropTarget target) { dragLeave(ui, target); };
        int drops = 0;
        t.drops[DropTarget::Image1] = [&drops](Controls&, Platform&, ListId) { ++drops; };
        Form1 form(drive.platform(), std::move(t));
        showForDrag(form, activations);
        if (QTest::currentTestFailed()) return;
        QTest::qWait(200);

        const QPoint press = form.mapToGlobal(firstRowOfList1(form));
        const QPoint overTarget = form.mapToGlobal(centreOf(form, "Image1"));
        const QPoint elsewhere = form.mapToGlobal(centreOf(form, "Label5"));
        // Park the pointer away from both squares, then take the screen as
        // it is without a drag.
        moveTo(QPoint(2, 2));
        QTest::qWait(100);
        const QImage before = form.screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);

        QImage atTarget, atTargetScreen, atElsewhere, atElsewhereScreen;
        int step = 0;
        QTimer mover;
        mover.setInterval(150);
        QObject::connect(&mover, &QTimer::timeout, [&] {
            switch (step++) {
                case 0: moveTo(press + QPoint(0, 8)); break;
                case 1: moveTo(overTarget + QPoint(-2, -2)); break;
                case 2: moveTo(overTarget); break;
                case 3: atTarget = shownAround(form.screen(), overTarget, &atTargetScreen); break;
                case 4: moveTo(elsewhere + QPoint(2, 2)); break;
                case 5: moveTo(elsewhere); break;
                case 6: atElsewhere = shownAround(form.screen(), elsewhere, &atElsewhereScreen); break;
                default: mover.stop(); xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
            }
        });
        moveTo(press);
        QTest::qWait(100);
        mover.start();
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QTRY_VERIFY_WITH_TIMEOUT(!mover.isActive(), 10000);
        QTest::qWait(200);

        QVERIFY(!entered.empty());
        QCOMPARE(entered.front(), DropTarget::Image1);
        QCOMPARE(drops, 0);
        // Nothing but the pointer shows an icon...
        const QRect square(QPoint(0, 0), QSize(kSpan, kSpan));
        QCOMPARE(atTargetScreen, before.copy(square.translated(overTarget - QPoint(kSpan / 2, kSpan / 2))));
        QCOMPARE(atElsewhereScreen, before.copy(square.translated(elsewhere - QPoint(kSpan / 2, kSpan / 2))));
        // ...and the pointer is the target's icon over it, the list's own elsewhere.
        QCOMPARE(atTarget, expectedAround(before, overTarget, DragIcon::Open));
        QCOMPARE(atElsewhere, expectedAround(before, elsewhere, DragIcon::Document));
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    DragIconTest test;
    return countedSkipStatus(QTest::qExec(&test, argc, argv));
}

#include "drag_icon_test.moc"
