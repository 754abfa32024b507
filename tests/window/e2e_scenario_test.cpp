// The whole program in the real window under a display: two starts a day
// apart around an installation, then the user's work with the check file,
// the waste bin, a base set by drop, initialise and restore. Everything is
// done through the widgets: clicks on buttons and menus, real drags.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/window/binding.h"
#include "app/window/fonts.h"
#include "app/window/form1.h"
#include "counted_skip.h"
#include "message_recorder.h"
#include "platform/cp932.h"
#include "support/temp_drive.h"
#include "window_harness.h"

using namespace torumek;
using namespace torumek::fixtures;

namespace {

// Controls and store files hold CP932 bytes. Converting them here lets the checks compare QStrings
// and print readable text on failure.
QString u(const Bytes& cp932) { return QString::fromStdString(cp932ToUtf8Lossy(cp932)); }
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// The environment variable wins over the path set at build time; a variable that is set but empty
// counts as not given.
QString screenshotPath() {
    const QString given = qEnvironmentVariable("TORUMEK_E2E_SCREENSHOT");
    return given.isEmpty() ? QString::fromUtf8(TORUMEK_E2E_SCREENSHOT_DEFAULT) : given;
}

// Reads Latin-1, which suits file names and dates. Japanese text has to go through q() instead.
QStringList strs(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* l : lines) out << QString::fromLatin1(l);
    return out;
}

}  // namespace

// The slots form one scenario. Qt Test runs them in the order of declaration, and each goes on
// from the drive, store and window that the one before left, so they can't be reordered or run
// singly. A skip in initTestCase passes over all the steps but still runs cleanupTestCase.
class EndToEndTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDrive> drive_;
    std::unique_ptr<MessageRecorder> boxes_;
    // Built on the platform of drive_, so the window has to go first. Being declared last gives
    // that order on destruction, and cleanupTestCase keeps the same one.
    std::unique_ptr<Form1> form_;

    // Needs a window: valid after start() and until form_ is reset.
    Controls& ui() { return form_->controls(); }

    template <class T>
    T* child(const char* name) {
        // The qualification is needed, as the bare name would find this member instead of the
        // harness function.
        return fixtures::child<T>(*form_, name);
    }

    // Store names, upper-cased: the store does not go by case.
    QStringList storeFiles() const {
        QStringList out;
        // Hidden host files (the store's lock) are no store files.
        for (const auto& e : std::filesystem::directory_iterator(drive_->host("WINDOWS/TORUMEK")))
            if (e.path().filename().string()[0] != '.')
                out << QString::fromStdString(e.path().filename().string()).toUpper();
        // A directory iterator gives no fixed order. The expected lists are therefore written
        // sorted and in capitals, with digits before letters.
        out.sort();
        return out;
    }
    // The host path of a store file, whatever case its name was written in.
    std::string storeFile(const char* name) const {
        for (const auto& e : std::filesystem::directory_iterator(drive_->host("WINDOWS/TORUMEK")))
            if (QString::fromStdString(e.path().filename().string())
                    .compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0)
                return e.path().string();
        // An empty path means that no such file exists; lines() and restore() rely on it.
        return {};
    }
    // A missing file gives a single marker line, so a failed comparison shows the cause. The CRLF
    // that ends the last line would add an empty piece, which is dropped: "CHK\r\n" gives one
    // line, and an empty file gives none.
    QStringList lines(const char* name) const {
        const std::string found = storeFile(name);
        if (found.empty()) return {QStringLiteral("(missing)")};
        const std::string bytes = torumek::fixtures::readHostFile(found);
        QStringList out = u(bytes).split(QStringLiteral("\r\n"));
        if (!out.isEmpty() && out.back().isEmpty()) out.pop_back();
        return out;
    }
    QStringList items(ListId id) {
        QStringList out;
        for (int i = 0; i < ui().count(id); ++i) out << u(ui().item(id, i));
        return out;
    }
    QString caption(LabelId id) { return u(ui().caption(id)); }
    // Copies the messages and then clears the recorder, so each check covers just what was shown
    // since the last taking.
    QList<RecordedMessage> takeMessages() {
        QList<RecordedMessage> out(boxes_->messages().begin(), boxes_->messages().end());
        boxes_->clear();
        return out;
    }
    static bool sameMessages(const QList<RecordedMessage>& seen, std::initializer_list<RecordedMessage> expected) {
        // With both ends given, std::equal compares the lengths too: a message too many or too few
        // fails as well as a different one.
        return std::equal(seen.begin(), seen.end(), expected.begin(), expected.end());
    }

    // The window as a start makes it: shown, activated by the window
    // system, the start-up work done.
    void start() {
        // The new window is built before the assignment would destroy an old one. A second start
        // therefore resets form_ beforehand, so that two windows never share the drive.
        form_ = std::make_unique<Form1>(drive_->platform(), standardBindings());
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        // The activation's handler sets Label1 first and returns only when
        // the start-up check is over.
        QTRY_VERIFY(ui().caption(LabelId::Label1) != "Label1");
    }

    // In window coordinates, because pressMoveRelease() sends its events to the window and not to
    // the widget.
    QPoint centreOf(QWidget* w) { return w->mapTo(form_.get(), w->rect().center()); }
    QPoint rowOf(const char* list, int row) {
        auto* view = child<QListView>(list);
        const QModelIndex index = view->model()->index(row, 0);
        // Scrolled first, since the row's rectangle depends on the scroll position. The point
        // holds only until the list scrolls or changes.
        view->scrollTo(index);
        return view->viewport()->mapTo(form_.get(), view->visualRect(index).center());
    }

    // A press, then moves along `path` and the release at its end, from a
    // timer: a drag that the press starts runs its own loop inside it.
    void pressMoveRelease(QPoint press, std::vector<QPoint> path) {
        QWindow* window = form_->windowHandle();
        size_t step = 0;
        QTimer mover;
        mover.setInterval(30);
        // One step per tick. A path of three points is moved through at about 30, 60 and 90 ms,
        // and the release follows on the fourth tick at the last point. The path must not be
        // empty, because back() is read for the release.
        QObject::connect(&mover, &QTimer::timeout, [&] {
            if (step < path.size()) {
                QTest::mouseMove(window, path[step++]);
            } else {
                mover.stop();
                QTest::mouseRelease(window, Qt::LeftButton, {}, path.back());
            }
        });
        // Started before the press: if the press begins a drag, mousePress() returns only after
        // the drag has ended, and without the running timer nothing would end it.
        mover.start();
        QTest::mousePress(window, Qt::LeftButton, {}, press);
        // If no drag started, the press returned at once and the moves and the release are still
        // to come; this waits for them.
        QTRY_VERIFY(!mover.isActive());
    }

    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

    // OPTION > 日付の設定 > item, by mouse.
    void chooseDateMenuItem(const char* item) {
        QMenuBar* bar = form_->menuBar();
        auto* option = child<QMenu>("OPTION");
        auto* odate = child<QMenu>("odate");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(option->menuAction()).center());
        // A menu's item positions are of use only once it is shown, so each level is waited for
        // before the click into it.
        QTRY_VERIFY(option->isVisible());
        QTest::mouseClick(option, Qt::LeftButton, {}, option->actionGeometry(odate->menuAction()).center());
        QTRY_VERIFY(odate->isVisible());
        // Stays null when no item has that object name, and the check after the loop reports it.
        QAction* action = nullptr;
        for (QAction* a : odate->actions())
            if (a->objectName() == QString::fromLatin1(item)) action = a;
        QVERIFY(action);
        // A click on a disabled item would trigger nothing, and the caller would then wait in vain
        // for its message.
        QVERIFY(action->isEnabled());
        QTest::mouseClick(odate, Qt::LeftButton, {}, odate->actionGeometry(action).center());
        QTRY_VERIFY(!option->isVisible());
    }

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) TORUMEK_QSKIP("needs a display (Xvfb)");
        drive_ = std::make_unique<TempDrive>();
        boxes_ = std::make_unique<MessageRecorder>();
        TempDrive& d = *drive_;
        d.write("AUTOEXEC.BAT", crlf({"PATH C:\\WINDOWS;C:\\DOS"}));
        d.write("CONFIG.SYS", crlf({"FILES=30", "BUFFERS=20"}));
        d.write("WINDOWS/WIN.INI", crlf({"[windows]", "load=", "run=", "[Desktop]", "Wallpaper=(None)"}));
        d.write("WINDOWS/SYSTEM.INI", crlf({"[boot]", "shell=progman.exe"}));
        d.write("WINDOWS/reg.dat", "SHCC3.10 registration");
        d.write("WINDOWS/NOTEPAD.EXE", "MZ");
        d.write("WINDOWS/SYSTEM/GDI.EXE", "MZ");
        d.write("WINDOWS/SYSTEM/USER.EXE", "MZ");
        for (const char* f : {"AUTOEXEC.BAT", "CONFIG.SYS", "WINDOWS/WIN.INI", "WINDOWS/SYSTEM.INI", "WINDOWS/reg.dat",
                              "WINDOWS/NOTEPAD.EXE", "WINDOWS/SYSTEM/GDI.EXE", "WINDOWS/SYSTEM/USER.EXE"})
            d.setMtime(f, 1797000000);
        // The start-up check is on, the window stays normal afterwards.
        d.writeStore("OPEN", crlf({"CHK"}));
    }

    void firstStart() {
        // The store holds nothing but OPEN at this point, so this start has no earlier day to
        // compare with.
        start();
        QCOMPARE(caption(LabelId::Label1), q("26年12月20日"));
        QCOMPARE(caption(LabelId::Label5), q("結果"));
        QCOMPARE(caption(LabelId::Label6), q("簡易表示"));
        QCOMPARE(caption(LabelId::Label7), q("ファイルリスト"));
        QVERIFY(ui().checked(MenuId::GOSET));
        QVERIFY(!ui().checked(MenuId::backicon));
        QVERIFY(!ui().checked(MenuId::DIRSRECH));
        // This item goes with DATE.BAK: it is disabled while there is none, enabled after
        // initialise() has made one, and disabled again when restore() has used it up.
        QVERIFY(!ui().menuEnabled(MenuId::odateback));
        QVERIFY(!ui().minimized());
        // No date file yet: the check made today the base of everything.
        QCOMPARE(lines("DATE.DAT"), strs({"261220", "261220", "261220", "261220", "261220", "261220"}));
        QCOMPARE(storeFiles(), strs({"261220.LST", "AUTOEXEC.BAT", "CONFIG.SYS", "DATE.DAT", "OPEN", "S261220.INI",
                                     "SYSTEM.INI", "W261220.INI", "WIN.INI"}));
        // The backup must equal the original byte for byte, not just line by line.
        QCOMPARE(drive_->readStore("W261220.INI"), drive_->read("WINDOWS/WIN.INI"));
        QCOMPARE(caption(LabelId::Label3), q("SYSTEM.INIをS261220.INI名でバックアップしました。"));
        QCOMPARE(caption(LabelId::Label4), q("WIN.INIをW261220.INI名でバックアップしました。"));
        QCOMPARE(ui().textColor(LabelId::Label4), kMagenta);
        QCOMPARE(caption(LabelId::Label2), QString());
        QCOMPARE(caption(LabelId::Label9), q("ﾘｽﾄ作成中"));
        QCOMPARE(ui().count(ListId::List1), 0);
        QCOMPARE(ui().count(ListId::List2), 0);
        QVERIFY(!ui().busyPointer());
        QVERIFY(takeMessages().isEmpty());
    }

    void installerThenNextDayStart() {
        // An installer adds a section to WIN.INI and a program to SYSTEM.
        drive_->write("WINDOWS/WIN.INI", crlf({"[windows]", "load=", "run=", "[Desktop]", "Wallpaper=(None)",
                                               "[FooApp]", "Path=C:\\FOO"}));
        drive_->write("WINDOWS/SYSTEM/FOO.EXE", "MZ foo");
        drive_->setMtime("WINDOWS/SYSTEM/FOO.EXE", 1797090000);
        drive_->setMtime("WINDOWS/WIN.INI", 1797090000);
        // The first window is closed before the date changes. The drive is kept, so the second
        // start finds the store of the day before.
        form_.reset();
        // The date in Label1 and in the new file names follows the drive's clock, not the host's.
        drive_->clock().set(LocalDate{2026, 12, 21});
        start();
        QCOMPARE(caption(LabelId::Label1), q("26年12月21日"));

        // Six names are new since the first start: 261221.LST, L261221.CHK, NEW.LST, REG.DAT,
        // W261221.CHK and W261221.INI. There is no S261221.INI, because SYSTEM.INI did not change.
        QCOMPARE(storeFiles(), strs({"261220.LST", "261221.LST", "AUTOEXEC.BAT", "CONFIG.SYS", "DATE.DAT",
                                     "L261221.CHK", "NEW.LST", "OPEN", "REG.DAT", "S261220.INI", "SYSTEM.INI",
                                     "W261220.INI", "W261221.CHK", "W261221.INI", "WIN.INI"}));
        // Only the second and fifth lines move to the new day. setABaseByDrop() later puts the
        // second back to 261220, while the fifth keeps 261221 until initialise().
        QCOMPARE(lines("DATE.DAT"), strs({"261220", "261221", "261220", "261220", "261221", "261220"}));
        QCOMPARE(drive_->readStore("W261221.INI"), drive_->read("WINDOWS/WIN.INI"));
        const QStringList check = lines("L261221.chk");
        QVERIFY(check.value(0).startsWith(q("261220～の編集内容")));
        // filter() matches anywhere in a line, so a size of one also rules out duplicates. The
        // added file has one line, while the changed WIN.INI has two, one marked 更新 and one marked
        // 削除.
        QVERIFY(check.filter(q("追加 =SYSTEM\\FOO.EXE")).size() == 1);
        QVERIFY(check.filter(q("更新 =WIN.INI")).size() == 1);
        QVERIFY(check.filter(q("削除 =WIN.INI")).size() == 1);
        QVERIFY(lines("W261221.chk").contains(q("追加 =[FooApp]")));

        QCOMPARE(caption(LabelId::Label2), q("ﾃﾞｨﾚｸﾄﾘ情報を更新しました。"));
        QCOMPARE(ui().textColor(LabelId::Label2), kMagenta);
        QCOMPARE(caption(LabelId::Label3), q("SYSTEM.INIに変更はありませんでした。"));
        // Dark blue goes with "no change", magenta with a backup or an update that was made.
        QCOMPARE(ui().textColor(LabelId::Label3), kDarkBlue);
        QCOMPARE(caption(LabelId::Label4), q("WIN.INIをW261221.INI名でバックアップしました。"));
        QCOMPARE(caption(LabelId::Label9), QString());
        // What the user reads is what the controls hold.
        QCOMPARE(child<QLabel>("Label4")->text(), caption(LabelId::Label4));
        QVERIFY(!ui().menuEnabled(MenuId::odateback));
        QCOMPARE(ui().count(ListId::List1), 0);
        QVERIFY(!ui().busyPointer());
        QVERIFY(takeMessages().isEmpty());
    }

    void openTheCheckFileFromList1() {
        click("Command6");
        // W261221.chk is in the store as well, but this list shows only the L file. The extension
        // is in small letters here because items() does not change case as storeFiles() does.
        QCOMPARE(items(ListId::List1), QStringList{QStringLiteral("L261221.chk")});
        QCOMPARE(caption(LabelId::Label7), q("ﾌｧｲﾙ比較内容"));
        // Filling the list selects nothing, so the selection checked after the click comes from
        // the click itself.
        QCOMPARE(ui().selectedIndex(ListId::List1), -1);
        // A click selects the file, and the press starts a drag that ends
        // where it began.
        pressMoveRelease(rowOf("List1", 0), {rowOf("List1", 0)});
        QCOMPARE(ui().selectedIndex(ListId::List1), 0);
        QCOMPARE(items(ListId::List2), lines("L261221.chk"));
        QCOMPARE(caption(LabelId::Label6), q("簡易表示＆ドラッグ表示"));
        QCOMPARE(caption(LabelId::Label7), q("ﾄﾞﾗｯｸﾞにて設定可能"));
        QVERIFY(takeMessages().isEmpty());
    }

    void dragTheAddedLineToTheWasteBin() {
        // List2 still shows the check file that the previous slot opened.
        const QStringList before = items(ListId::List2);
        // The loop stops at the first match; -1 is left if there is none.
        int row = -1;
        for (int i = 0; i < before.size() && row < 0; ++i)
            if (before[i].startsWith(q("追加 =SYSTEM\\FOO.EXE"))) row = i;
        QVERIFY(row > 0);
        const QPoint press = rowOf("List2", row);
        const QPoint bin = centreOf(child<QLabel>("Image2"));
        // A short move away from the press point, then a point close to the bin's centre, then the
        // centre itself, where the button is released.
        pressMoveRelease(press, {press + QPoint(0, 6), bin - QPoint(4, 4), bin});
        // The drop deletes the real file from the drive. GDI.EXE in the same directory shows that
        // nothing else went with it.
        QVERIFY(!drive_->exists("WINDOWS/SYSTEM/FOO.EXE"));
        QVERIFY(drive_->exists("WINDOWS/SYSTEM/GDI.EXE"));
        // Only the dropped line leaves the list; the others keep their order.
        QStringList expected = before;
        expected.removeAt(row);
        QCOMPARE(items(ListId::List2), expected);
        QCOMPARE(ui().selectedIndex(ListId::List2), -1);
        // The bin's icon, as the drag showed it over the bin.
        QCOMPARE(ui().listDragIcon(ListId::List2), DragIcon::Trash);
        // The check file itself is as it was.
        QCOMPARE(lines("L261221.chk").size(), before.size());
        QVERIFY(takeMessages().isEmpty());
    }

    void setABaseByDrop() {
        click("Command1");
        QCOMPARE(caption(LabelId::Label7), q("WIN.INIﾊﾞｯｸｱｯﾌﾟ"));
        QStringList backups = items(ListId::List1);
        // The order of the backups in List1 is not part of the check, so a sorted copy is
        // compared.
        QStringList sorted = backups;
        sorted.sort();
        QCOMPARE(sorted, strs({"W261220.INI", "W261221.INI", "WIN.INI"}));
        // Looked up by name because the order is open. It can't be -1, as the comparison above has
        // found the name in the list.
        const int row = static_cast<int>(backups.indexOf(QStringLiteral("W261220.INI")));
        const QPoint press = rowOf("List1", row);
        const QPoint notebook = centreOf(child<QLabel>("Image3"));
        pressMoveRelease(press, {press + QPoint(0, 6), notebook - QPoint(3, 3), notebook});
        // The press that began the drag also selected the row, which is why List2 shows that
        // backup's content.
        QCOMPARE(u(ui().selectedText(ListId::List1)), QStringLiteral("W261220.INI"));
        QCOMPARE(items(ListId::List2), lines("W261220.INI"));
        QVERIFY(sameMessages(takeMessages(), {{sj("設定しました。"), BoxStyle::Information, "Torumek"}}));
        // The WIN.INI pair now names the backup from before the installation.
        QCOMPARE(lines("DATE.DAT"), strs({"261220", "261220", "261220", "261220", "261221", "261220"}));
        QCOMPARE(ui().listDragIcon(ListId::List1), DragIcon::SetBase);
        QVERIFY(!ui().hasPicture());
        QCOMPARE(boxes_->faults(), 0);
    }

    void initialise() {
        // Taken before the command, because initialising adds to the names already listed and does
        // not replace them.
        const QStringList listed = items(ListId::List1);
        chooseDateMenuItem("ONEWDATE");
        // The menu can be closed before the work is done, so the message marks its end and the
        // checks on files wait for it.
        QTRY_VERIFY(!boxes_->messages().empty());
        QVERIFY(sameMessages(takeMessages(), {{sj("初期化しました。"), BoxStyle::Plain, "Torumek"}}));
        // The three names are appended in this order, after the three backups already there.
        QCOMPARE(items(ListId::List1), listed + strs({"W261221.INI", "S261221.INI", "261221.LST"}));
        // DATE.BAK keeps the six lines as the drop left them, and DATE.DAT then has today's date
        // in all six.
        QCOMPARE(lines("DATE.BAK"), strs({"261220", "261220", "261220", "261220", "261221", "261220"}));
        QCOMPARE(lines("DATE.DAT"), strs({"261221", "261221", "261221", "261221", "261221", "261221"}));
        // Today's check files are gone; today's backups and list are fresh.
        QCOMPARE(storeFiles(), strs({"261220.LST", "261221.LST", "AUTOEXEC.BAT", "CONFIG.SYS", "DATE.BAK", "DATE.DAT",
                                     "NEW.LST", "OPEN", "REG.DAT", "S261220.INI", "S261221.INI", "SYSTEM.INI",
                                     "W261220.INI", "W261221.INI", "WIN.INI"}));
        // The list shows the system directory as it is now, without FOO.EXE.
        const QStringList list = lines("261221.LST");
        // GDI.EXE and USER.EXE. The backslash in the filter keeps SYSTEM.INI from being counted.
        QCOMPARE(list.filter(QStringLiteral("SYSTEM\\")).size(), 2);
        QVERIFY(list.filter(QStringLiteral("FOO.EXE")).isEmpty());
        QVERIFY(ui().menuEnabled(MenuId::odateback));
        // The state is checked both through Controls and on the QAction, which is what the user
        // can click.
        QVERIFY(child<QAction>("odateback")->isEnabled());
        QCOMPARE(caption(LabelId::Label9), QString());
        QVERIFY(!ui().busyPointer());
    }

    void restore() {
        chooseDateMenuItem("odateback");
        QTRY_VERIFY(!boxes_->messages().empty());
        QVERIFY(sameMessages(takeMessages(), {{sj("設定を戻しました。"), BoxStyle::Plain, "Torumek"}}));
        // The same six lines that initialise() found in DATE.BAK, so today's dates are undone.
        QCOMPARE(lines("DATE.DAT"), strs({"261220", "261220", "261220", "261220", "261221", "261220"}));
        // An empty path says the file is gone: the saved dates can be restored once only.
        QVERIFY(storeFile("DATE.BAK").empty());
        QVERIFY(!child<QAction>("odateback")->isEnabled());
        QCOMPARE(boxes_->faults(), 0);
    }

    void screenshot() {
        const QString path = screenshotPath();
        // Shows the window as the whole scenario left it. save() returns false when the file can't
        // be written, which fails the slot.
        QVERIFY(form_->grab().save(path, "PNG"));
        qInfo("window saved to %s", qPrintable(path));
    }

    // The window goes first, since it was built on the drive's platform. After a skipped
    // initTestCase the pointers are null, and resetting them does nothing.
    void cleanupTestCase() {
        form_.reset();
        boxes_.reset();
        drive_.reset();
    }
};

int main(int argc, char** argv) {
    // Without a display the test skips, but Qt still needs a platform.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Done before a window exists, so that its fonts are resolved with the substitutions in place.
    installFontSubstitutions();
    EndToEndTest test;
    // A run without a display has no failures, so qExec alone would return 0; the skip recorded by
    // TORUMEK_QSKIP turns that into the skip status.
    return countedSkipStatus(QTest::qExec(&test, argc, argv));
}

#include "e2e_scenario_test.moc"
