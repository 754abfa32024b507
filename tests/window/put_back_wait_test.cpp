// The put-back button's wait for regedit, in the real window on the offscreen platform: a stand-in wine
// runs until the test lets it end, and meanwhile the window keeps turning its event loop and painting; it
// is given the undo file's DOS path and the prefix, and the status it ends with is shown as a failure.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>

#include "app/window/binding.h"
#include "app/window/changes_window.h"
#include "app/window/fonts.h"
#include "app/window/form1.h"
#include "paint_counter.h"
#include "support/temp_dir.h"
#include "support/temp_prefix.h"
#include "window_harness.h"

using namespace torumek;
using fixtures::child;

namespace {

namespace fs = std::filesystem;

// A "Windows Registry Editor Version 5.00" file as the check writes it, UTF-16LE.
std::string undoFile() {
    const std::u16string text =
        u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Wine]\r\n\"Version\"=\"8.0\"\r\n";
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

}  // namespace

class PutBackWaitTest : public QObject {
    Q_OBJECT

    std::string bin_;
    QByteArray path_;

private slots:
    void initTestCase() {
        // Stand-ins for wine and wineserver, first on PATH: wine notes its arguments and WINEPREFIX and runs
        // until the file "go" is there (or 10 s have passed, so that a window that waits for it in a loop of
        // its own is seen to fail, not to hang), then ends with status 3.
        bin_ = fixtures::makeTempDir("torumek-standin");
        fixtures::writeHostFile(bin_ + "/wine",
                                "#!/bin/sh\necho \"$*\" > '" + bin_ + "/args'\necho \"$WINEPREFIX\" > '" + bin_ +
                                    "/prefix'\nn=0\nwhile [ ! -e '" + bin_ +
                                    "/go' ] && [ $n -lt 500 ]; do sleep 0.02; n=$((n+1)); done\nexit 3\n");
        fixtures::writeHostFile(bin_ + "/wineserver", "#!/bin/sh\nexit 0\n");
        for (const char* name : {"/wine", "/wineserver"})
            fs::permissions(bin_ + name, fs::perms::owner_all, fs::perm_options::replace);
        path_ = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString(bin_) + ":" + path_);
    }

    void cleanupTestCase() {
        qputenv("PATH", path_);
        std::error_code ec;
        fs::remove_all(bin_, ec);
    }

    void theWindowPaintsWhileRegeditRunsAndItsFailureIsShown() {
        fixtures::TempPrefix prefix;
        prefix.open();
        prefix.write("drive_c/windows/torumek/R261220.CHK", "x\r\n");
        prefix.write("drive_c/windows/torumek/U261220.REG", undoFile());
        BindingTable bindings = standardBindings();
        bindings.handlers.erase(FormEvent::Form1_Load);
        bindings.handlers.erase(FormEvent::Form1_Activate);
        Form1 form(prefix.platform(), bindings);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        child<QAction>(form, "CREGCHK")->trigger();
        auto* list1 = child<QListView>(form, "List1");
        QCOMPARE(list1->model()->index(0, 0).data().toString(), QStringLiteral("R261220.CHK"));
        list1->setCurrentIndex(list1->model()->index(0, 0));
        child<QAction>(form, "CHGVIEW")->trigger();
        QTRY_VERIFY(form.findChild<ChangesWindow*>());
        ChangesWindow* view = form.findChild<ChangesWindow*>();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        auto* button = child<QPushButton>(*view, "ChangesPutBack");
        QVERIFY(button->isEnabled());

        QTimer answer;
        answer.setInterval(20);
        connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                answer.stop();
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            }
        });
        answer.start();
        QTest::mouseClick(button, Qt::LeftButton);
        auto* status = child<QLabel>(*view, "ChangesStatus");
        QTRY_VERIFY(fs::exists(bin_ + "/args"));
        QCOMPARE(status->text(), QStringLiteral("wine regedit で元に戻しています…"));

        // While it runs: timers fire, the view repaints, the button waits.
        fixtures::PaintCounter paints(view);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] {
            ++ticks;
            view->update();
        });
        ticker.start(10);
        QTest::qWait(300);
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        QVERIFY(paints.paints() >= 3);
        QVERIFY(!button->isEnabled());
        QCOMPARE(status->text(), QStringLiteral("wine regedit で元に戻しています…"));

        fixtures::writeHostFile(bin_ + "/go", "");
        QTRY_VERIFY(status->text().contains(QStringLiteral("チェックの結果")));
        QCOMPARE(fixtures::readHostFile(bin_ + "/args"), "regedit /s C:\\WINDOWS\\TORUMEK\\U261220.REG\n");
        QCOMPARE(fixtures::readHostFile(bin_ + "/prefix"), prefix.prefix() + "\n");
        QVERIFY2(status->text().startsWith(QStringLiteral("元に戻せなかったものがあります。 wine regedit が失敗しました"
                                                          "（終了コード 3）。")),
                 qPrintable(status->text()));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    installFontSubstitutions();
    PutBackWaitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "put_back_wait_test.moc"
