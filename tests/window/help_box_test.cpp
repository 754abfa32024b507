// The help item in the real window under a display, with a real xdg-open
// on PATH that starts but finds nothing to show the manual with (it exits
// 3): the box naming the manual comes once the opener has ended, and the
// opener is reaped. One that shows it brings no box.
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/window/binding.h"
#include "app/window/fonts.h"
#include "app/window/form1.h"
#include "counted_skip.h"
#include "platform/host_programs.h"
#include "support/temp_drive.h"
#include "window_harness.h"

using namespace torumek;
using fixtures::child;
using fixtures::qs;

class HelpBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) TORUMEK_QSKIP("needs a display (Xvfb)");
    }

    void openerStatus_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("no handler") << 3;
        QTest::newRow("shown") << 0;
    }

    void openerStatus() {
        QFETCH(int, status);
        fixtures::TempDrive drive;
        drive.write("bin/xdg-open", "#!/bin/sh\nexit " + std::to_string(status) + "\n");
        std::filesystem::permissions(drive.host("bin/xdg-open"), std::filesystem::perms::owner_all);
        drive.write("share/doc/torumek/index.html", "<html></html>");
        const QByteArray savedPath = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString(drive.host("bin")) + ":/usr/bin:/bin");
        HostPrograms programs(drive.fs(), driveTableForRoot(drive.root()));
        programs.setManual(drive.host("share/doc/torumek/index.html"));
        Platform platform{drive.fs(), drive.clock(), programs};
        Form1 form(platform, standardBindings());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // The box runs its own loop inside whatever loop the opener's end
        // came through: a timer of this test reads and closes it.
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer answer;
        answer.setInterval(20);
        connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            text = box->text();
            icon = box->icon();
            box->accept();
        });
        answer.start();
        child<QAction>(form, "HELP")->trigger();
        qputenv("PATH", savedPath);
        // The item returns at once; the opener's end comes through the loop.
        QTRY_COMPARE_WITH_TIMEOUT(programs.runningCount(), std::size_t{0}, 30000);
        if (status == 0) {
            QTest::qWait(300);
            QVERIFY(text.isEmpty());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!text.isEmpty(), 30000);
        QCOMPARE(text, qs("ヘルプ ファイル TORUMEK.HLP を開けませんでした。\n"
                          "マニュアルを表示できませんでした (xdg-open の終了ステータス 3):\n") +
                           QString::fromStdString(drive.host("share/doc/torumek/index.html")));
        QCOMPARE(icon, QMessageBox::Warning);
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    HelpBoxTest test;
    return fixtures::countedSkipStatus(QTest::qExec(&test, argc, argv));
}

#include "help_box_test.moc"
