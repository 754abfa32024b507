// The changes view under a real display: a real check over a prefix writes
// the check files, List1 lists them through the window's own menu, and a
// double-click on the list opens the view.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QtTest>
#include <memory>
#include <string>

#include "app/window/binding.h"
#include "app/window/changes_window.h"
#include "app/window/fonts.h"
#include "app/window/form1.h"
#include "counted_skip.h"
#include "list_double_click.h"
#include "support/temp_drive.h"
#include "support/temp_prefix.h"
#include "watch/change_check.h"
#include "window_harness.h"

using namespace torumek;
using fixtures::child;
using fixtures::column;
using fixtures::qs;

namespace {

const std::string kLong(300, 'x');

std::string systemReg(const std::string& body) {
    return fixtures::wineRegistry("REGISTRY\\\\Machine",
                                  "[Software\\\\Wine] 1797740845\n#time=1dd9040cf29fa70\n" + body);
}

}  // namespace

class ChangesViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::TempPrefix> prefix_;
    std::unique_ptr<Form1> form_;

private slots:
    void init() {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) TORUMEK_QSKIP("needs a display (Xvfb)");
        prefix_ = std::make_unique<fixtures::TempPrefix>();
        prefix_->write("system.reg", systemReg("\"Version\"=\"8.0\"\n"));
        prefix_->open();
        form_ = std::make_unique<Form1>(prefix_->platform(), standardBindings());
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        // The base, then the changes an installer would make, then the check.
        ChangeCheck(form_->controls(), prefix_->platform(), CheckMode::OnDemand);
        prefix_->write("system.reg", systemReg("\"Version\"=\"9.0\"\n\n[Software\\\\Vendor\\\\App] 1797749999\n"
                                               "\"Count\"=dword:00000010\n\"Long\"=\"" +
                                               kLong + "\"\n"));
        prefix_->write("user.reg", fixtures::wineRegistry("REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000",
                                                          "[Control Panel\\\\Desktop] 1797740845\n"));
        prefix_->write("drive_c/windows/system.ini", "[boot]\r\nshell=new.exe\r\n");
        ChangeCheck(form_->controls(), prefix_->platform(), CheckMode::OnDemand);
        QVERIFY(prefix_->storeHas("R261220.CHK"));
    }

    void cleanup() {
        form_.reset();
        prefix_.reset();
    }

    void registryChangesByDoubleClick() {
        child<QAction>(*form_, "CREGCHK")->trigger();
        auto* list1 = child<QListView>(*form_, "List1");
        QCOMPARE(list1->model()->index(0, 0).data().toString(), QStringLiteral("R261220.CHK"));
        fixtures::doubleClickRow(*form_, list1, 0);
        QTRY_VERIFY(form_->findChild<ChangesWindow*>());
        ChangesWindow* view = form_->findChild<ChangesWindow*>();
        QVERIFY(view->isWindow());
        QVERIFY(view->isVisible());
        // The main window keeps its fixed size; the view is resizable.
        QCOMPARE(view->minimumSize() != view->maximumSize(), true);
        auto* table = child<QTableView>(*view, "ChangesTable");

        const QString machine = QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\");
        const QString app = machine + QStringLiteral("Vendor\\App]");
        const QString wallpaper = QStringLiteral("[HKEY_CURRENT_USER\\Control Panel\\Desktop] \"Wallpaper\"");
        const QString longValue = QLatin1Char('"') + QString::fromStdString(kLong) + QLatin1Char('"');
        // Every change a row, in the check file's order, the update's old and
        // new values side by side, the copy tab-separated.
        const QStringList all{
            qs("更新\t") + machine + QStringLiteral("Wine] \"Version\"\t\"8.0\"\t\"9.0\"\tREG_SZ"),
            qs("追加\t") + machine + QStringLiteral("Vendor]\t\t\t") + qs("キー"),
            qs("追加\t") + app + QStringLiteral("\t\t\t") + qs("キー"),
            qs("追加\t") + app + QStringLiteral(" \"Count\"\t\t0x00000010 (16)\tREG_DWORD"),
            qs("追加\t") + app + QStringLiteral(" \"Long\"\t\t") + longValue + QStringLiteral("\tREG_SZ"),
            qs("削除\t") + wallpaper + QStringLiteral("\t\"\"\t\tREG_SZ"),
        };
        table->setFocus();
        table->selectAll();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), all.join(QLatin1Char('\n')) + QLatin1Char('\n'));

        // A long value whole in its tooltip and in the pane below.
        const QModelIndex longNew = table->model()->index(4, 3);
        QVERIFY(longNew.data(Qt::ToolTipRole).toString().contains(longValue.toHtmlEscaped()));
        table->setCurrentIndex(longNew);
        QVERIFY(child<QPlainTextEdit>(*view, "ChangesDetail")->toPlainText().contains(longValue));

        // A click on the "where" header sorts by it, a second click the other way.
        QHeaderView* header = table->horizontalHeader();
        const QPoint whereHeader(header->sectionViewportPosition(1) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, whereHeader);
        QCOMPARE(column(table, 1).first(), wallpaper);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, whereHeader);
        QCOMPARE(column(table, 1).first(), machine + QStringLiteral("Wine] \"Version\""));
        QCOMPARE(column(table, 1).last(), wallpaper);

        // The kind filter, then the text filter over every column.
        auto* kind = child<QComboBox>(*view, "ChangesKind");
        kind->setCurrentIndex(kind->findText(qs("削除")));
        QCOMPARE(column(table, 1), QStringList{wallpaper});
        kind->setCurrentIndex(kind->findText(qs("追加")));
        QCOMPARE(table->model()->rowCount(), 4);
        kind->setCurrentIndex(0);
        QTest::keyClicks(child<QLineEdit>(*view, "ChangesText"), QStringLiteral("dword"));
        QCOMPARE(column(table, 1), QStringList{app + QStringLiteral(" \"Count\"")});
        table->selectAll();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), all[3] + QLatin1Char('\n'));
    }

    // The Wine-only item of the file menu opens the view of an INI check
    // file, its line with the key's section.
    void iniChangesFromTheMenuItem() {
        child<QAction>(*form_, "CSYSCHK")->trigger();
        auto* list1 = child<QListView>(*form_, "List1");
        QCOMPARE(list1->model()->index(0, 0).data().toString(),
                 QStringLiteral("S261220.chk"));  // as the check names it
        list1->setCurrentIndex(list1->model()->index(0, 0));
        QAction* item = child<QAction>(*form_, "CHGVIEW");
        QVERIFY(item->isVisible());
        item->trigger();
        QTRY_VERIFY(form_->findChild<ChangesWindow*>());
        auto* table = child<QTableView>(*form_->findChild<ChangesWindow*>(), "ChangesTable");
        QCOMPARE(table->model()->rowCount(), 1);
        QCOMPARE(column(table, 0), QStringList{qs("追加")});
        QCOMPARE(column(table, 3), QStringList{QStringLiteral("shell=new.exe")});
        QCOMPARE(column(table, 4), QStringList{QStringLiteral("INI")});
    }

    // On a DOS drive the item is not there and a double-click opens nothing.
    void noViewOnADosDrive() {
        fixtures::TempDrive drive;
        drive.writeStore("R261220.CHK", prefix_->readStore("R261220.CHK"));
        Form1 dos(drive.platform(), standardBindings());
        dos.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dos));
        QVERIFY(!child<QAction>(dos, "CHGVIEW")->isVisible());
        dos.controls().addItem(ListId::List1, "R261220.CHK");
        fixtures::doubleClickRow(dos, child<QListView>(dos, "List1"), 0);
        QTest::qWait(100);
        QVERIFY(!dos.findChild<ChangesWindow*>());
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    ChangesViewTest test;
    return fixtures::countedSkipStatus(QTest::qExec(&test, argc, argv));
}

#include "changes_view_test.moc"
