// The window on the offscreen platform.
#include <poll.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>
#include <thread>

#include "app/shell/store_guard.h"
#include "app/window/check_labels.h"
#include "app/window/drag_feedback.h"
#include "app/window/drag_mime.h"
#include "app/window/fonts.h"
#include "app/window/form1_design.h"
#include "app/window/qt_text.h"
#include "support/temp_prefix.h"
#include "watch/change_check.h"
#include "window_harness.h"

using namespace torumek;
using namespace torumek::fixtures;

// Drives a real Form1 with synthetic mouse, key, drag and timer events and compares what its
// widgets, menu and Controls interface show with the expected design. Most tests use a binding
// table whose handlers only write their names into a shared vector, so a test reads off which
// event fired and in what order; a few use the standard table to check effects on the temporary
// drive and its store. A fresh drive and form are made before every test function and every data
// row, and torn down after it. Slots ending in _data supply the rows that the slot of the same
// name fetches.
Q_DECLARE_METATYPE(torumek::DropTarget)
Q_DECLARE_METATYPE(torumek::ListId)
Q_DECLARE_METATYPE(torumek::DragIcon)
Q_DECLARE_METATYPE(torumek::BoxStyle)

namespace {

// Every event's handler notes its name; a click handler also leaves its
// mark in List1 and Label7, as the list actions do.
BindingTable recordingBindings(std::vector<std::string>& calls) {
    BindingTable t;
    const std::pair<FormEvent, const char*> events[] = {
        {FormEvent::Form1_Load, "Load"},
        {FormEvent::Form1_Activate, "Activate"},
        {FormEvent::Command1_Click, "Command1"},
        {FormEvent::Command2_Click, "Command2"},
        {FormEvent::Command3_Click, "Command3"},
        {FormEvent::Command4_Click, "Command4"},
        {FormEvent::Command5_Click, "Command5"},
        {FormEvent::Command6_Click, "Command6"},
        {FormEvent::Command7_Click, "Command7"},
        {FormEvent::Command8_Click, "Command8"},
        {FormEvent::Command9_Click, "Command9"},
        {FormEvent::Command10_Click, "Command10"},
        {FormEvent::List1_Click, "List1_Click"},
        {FormEvent::List1_MouseDown, "List1_MouseDown"},
        {FormEvent::List2_MouseDown, "List2_MouseDown"},
        {FormEvent::Datefile_Click, "Datefile"},
        {FormEvent::CREGCHK_Click, "CREGCHK"},
        {FormEvent::GOSET_Click, "GOSET"},
        {FormEvent::backicon_Click, "backicon"},
        {FormEvent::DIRSRECH_Click, "DIRSRECH"},
        {FormEvent::ONEWDATE_Click, "ONEWDATE"},
        {FormEvent::odateback_Click, "odateback"},
        {FormEvent::VER_Click, "VER"},
        {FormEvent::HELP_Click, "HELP"},
    };
    for (const auto& [event, name] : events) {
        const std::string n = name;
        // A search from the back limited to position 0 can match only at the start, so this is a
        // "begins with" test: Command10 gives true, while CREGCHK and List1_Click give false.
        const bool isButton = n.rfind("Command", 0) == 0;
        // The name is copied into the handler because the loop's string dies at the end of each
        // round; only the record is held by reference. The name is noted before the early return,
        // so events that are not buttons are recorded too.
        t.handlers[event] = [&calls, n, isButton](Controls& ui, Platform&) {
            calls.push_back(n);
            if (!isButton) return;
            ui.clear(ListId::List1);
            ui.addItem(ListId::List1, n + ".LST");
            ui.addItem(ListId::List1, sj("ﾌｧｲﾙ"));
            ui.setCaption(LabelId::Label7, sj("一覧 ") + n);
        };
    }
    t.dragEnter = torumek::dragEnter;
    t.dragLeave = torumek::dragLeave;
    for (DropTarget target : {DropTarget::Image1, DropTarget::Image2, DropTarget::Image3, DropTarget::Label1}) {
        t.drops[target] = [&calls, target](Controls&, Platform&, ListId source) {
            calls.push_back("drop " + std::to_string(static_cast<int>(target)) + " from " +
                            std::to_string(static_cast<int>(source)));
        };
    }
    return t;
}

QAction* menuAction(QWidget& form, const char* name) { return child<QAction>(form, name); }

// Reads the items back through Controls as raw bytes, not as the decoded text the view shows, so
// two lists compare equal only if their bytes do.
std::vector<std::string> listItems(Controls& ui, ListId id) {
    std::vector<std::string> out;
    for (int i = 0; i < ui.count(id); ++i) out.push_back(ui.item(id, i));
    return out;
}

}  // namespace

// Qt Test calls each private slot as a test, apart from init, cleanup and the _data slots, which
// it treats specially. The helpers above the slots are private but not slots, so they are never
// run as tests.
class WindowTest : public QObject {
    Q_OBJECT

private:
    // Declared before the form on purpose of lifetime: the form is built on this drive's platform
    // and on a table that refers to `calls_`. Members are destroyed in reverse order, so the form
    // goes first even if cleanup did not run.
    std::unique_ptr<TempDrive> drive_;
    std::vector<std::string> calls_;
    std::unique_ptr<Form1> form_;

    Form1& form() { return *form_; }
    Controls& ui() { return form_->controls(); }
    // Needed by tests that look at focus or send keys, since there is no focus widget until a
    // window is active. A failed QVERIFY returns from this helper only; the test is then marked
    // failed, but its remaining lines still run.
    void showActive() {
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

private slots:
    // The drive comes first because the form's constructor takes its platform. The record is
    // emptied before the new form exists, so anything the form reports during construction would
    // be kept and seen.
    void init() {
        drive_ = std::make_unique<TempDrive>();
        calls_.clear();
        form_ = std::make_unique<Form1>(drive_->platform(), recordingBindings(calls_));
    }
    // The form is dropped before the drive whose platform it was given; the other order would
    // leave a live window on a destroyed drive.
    void cleanup() {
        form_.reset();
        drive_.reset();
    }

    // Places are relative to the parent widget. Neighbouring buttons share an edge: Command1
    // covers x 8 to 88 and Command2 starts at 88, and the row at y 256 starts on the last pixel
    // row of the 17 pixel high one at 240. A gap of one pixel would therefore be a difference, not
    // a rounding matter.
    void controlPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("text");
        // name, left, top, width, height in pixels (twips / 15)
        QTest::newRow("Command1") << "Command1" << QRect(8, 240, 81, 17) << "WIN.BACKUP";
        QTest::newRow("Command2") << "Command2" << QRect(88, 240, 81, 17) << "SYS.BACKUP";
        QTest::newRow("Command3") << "Command3" << QRect(168, 240, 81, 18) << "FILE LIST";
        QTest::newRow("Command8") << "Command8" << QRect(256, 240, 81, 18) << "AUTOEXEC";
        QTest::newRow("Command10") << "Command10" << QRect(344, 240, 97, 18) << "REGEDIT";
        QTest::newRow("Command4") << "Command4" << QRect(8, 256, 81, 17) << "WIN.CHK";
        QTest::newRow("Command5") << "Command5" << QRect(88, 256, 81, 17) << "SYSTEM.CHK";
        QTest::newRow("Command6") << "Command6" << QRect(168, 256, 81, 17) << "LIST.CHK";
        QTest::newRow("Command9") << "Command9" << QRect(256, 256, 81, 18) << "CONFIG";
        QTest::newRow("Command7") << "Command7" << QRect(312, 48, 113, 49) << qs("再試行");
        // The lists: three whole rows of the font's 14 pixels and the frame.
        QTest::newRow("List1") << "List1" << QRect(16, 40, 169, 44) << "";
        QTest::newRow("List2") << "List2" << QRect(16, 112, 417, 44) << "";
        QTest::newRow("Label7") << "Label7" << QRect(24, 16, 153, 17) << "Label7";
        QTest::newRow("Label1") << "Label1" << QRect(328, 16, 105, 17) << "Label1";
        QTest::newRow("Label6") << "Label6" << QRect(16, 96, 169, 17) << "Label6";
        QTest::newRow("Label5") << "Label5" << QRect(48, 168, 33, 17) << "Label5";
        QTest::newRow("Label4") << "Label4" << QRect(88, 176, 42, 13) << "Label4";
        QTest::newRow("Label3") << "Label3" << QRect(88, 192, 42, 13) << "Label3";
        QTest::newRow("Label2") << "Label2" << QRect(88, 208, 42, 13) << "Label2";
        QTest::newRow("Label9") << "Label9" << QRect(352, 264, 48, 16) << "Label9";
        QTest::newRow("Image1") << "Image1" << QRect(192, 24, 65, 82) << "";
        QTest::newRow("Image2") << "Image2" << QRect(24, 192, 32, 32) << "";
        QTest::newRow("Image3") << "Image3" << QRect(272, 56, 32, 32) << "";
        // A few of the frame lines: horizontal and vertical, raised and sunken.
        QTest::newRow("Line7") << "Line7" << QRect(8, 0, 433, 1) << "";
        QTest::newRow("Line15") << "Line15" << QRect(440, 0, 1, 233) << "";
        QTest::newRow("Line11") << "Line11" << QRect(80, 168, 1, 17) << "";
        QTest::newRow("Line25") << "Line25" << QRect(80, 184, 1, 41) << "";
        QTest::newRow("Line29") << "Line29" << QRect(304, 48, 1, 49) << "";
    }

    // The lists show whole rows only, as the old list boxes did: the
    // height is cut to the rows that fit in the designed 810 twips (54
    // pixels), and the place and width stay as designed.
    void listsShowWholeRowsOnly_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("designed");
        QTest::newRow("List1") << "List1" << QRect(16, 40, 169, 54);
        QTest::newRow("List2") << "List2" << QRect(16, 112, 417, 54);
    }
    // Worked through: 54 designed pixels less the 2 of the frame leave 52, which hold three rows
    // of 14. That makes 42 pixels of rows and a list 44 high, the value controlPlaces expects.
    void listsShowWholeRowsOnly() {
        QFETCH(QString, name);
        QFETCH(QRect, designed);
        showActive();
        // Seven items are more than the three that fit, so there is a row just past the lower edge
        // that could show up cut in half.
        ui().addItems(name == QStringLiteral("List1") ? ListId::List1 : ListId::List2,
                      {"A.LST", "B.LST", "C.LST", "D.LST", "E.LST", "F.LST", "G.LST"});
        auto* list = form().findChild<QListView*>(name);
        QVERIFY(list);
        QCOMPARE(list->geometry().topLeft(), designed.topLeft());
        QCOMPARE(list->width(), designed.width());
        const int row = list->sizeHintForRow(0);
        QCOMPARE(row, QFontMetrics(list->font()).height());
        // The viewport is the area inside the frame, so the remainder test counts only pixels that
        // rows can use; the full height of 44 would leave 2 over.
        const int shown = list->viewport()->height();
        QVERIFY2(shown % row == 0, qPrintable(QStringLiteral("%1 pixels of rows of %2").arg(shown).arg(row)));
        QVERIFY(list->height() <= designed.height());
        // Together with the line before, this pins the height to within one row of the design: it
        // must be above 54 - 14 = 40 and at most 54. A list that dropped one row too many would be
        // 30 high and fail here.
        QVERIFY(list->height() > designed.height() - row);
        // Every row that starts in the list ends in it.
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            const QRect rect = list->visualRect(list->model()->index(r, 0));
            // QRect's bottom is the last pixel inside the rectangle, hence the strict comparison.
            // The third row runs from 28 to 41 and passes with 42 shown; the fourth starts at 42
            // and is not looked at.
            if (rect.top() < shown) QVERIFY(rect.bottom() < shown);
        }
    }

    void controlPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QFETCH(QString, text);
        // Uses findChild and a check instead of the child helper, which ends the whole program on
        // a missing name. Here a missing control fails its own row and the other rows still run.
        auto* w = form().findChild<QWidget*>(name);
        QVERIFY(w);
        QCOMPARE(w->geometry(), rect);
        // The text column counts only for buttons and labels. For a list it is never compared, and
        // for an image label it states that the label has no text.
        if (auto* b = qobject_cast<QPushButton*>(w)) QCOMPARE(b->text(), text);
        if (auto* l = qobject_cast<QLabel*>(w)) QCOMPARE(l->text(), text);
    }

    void formAsCreated() {
        showActive();
        QCOMPARE(form().windowTitle(), QStringLiteral("Torumek"));
        QCOMPARE(form().centralWidget()->size(), QSize(447, 290));
        // Equal minimum and maximum sizes are what keeps the user from resizing the window.
        QCOMPARE(form().minimumSize(), form().maximumSize());
        QCOMPARE(form().centralWidget()->palette().color(QPalette::Window), QColor(192, 192, 192));
        // Thirty-three lines, one pixel wide, grey or white.
        int lines = 0;
        // The numbering has gaps, so the loop tries every number up to 39 and skips absent ones.
        // The count of 33 afterwards is what catches a lost line, as the loop alone would pass
        // over it silently.
        for (int n = 1; n <= 39; ++n) {
            auto* line = form().findChild<QWidget*>(QStringLiteral("Line%1").arg(n));
            if (!line) continue;
            ++lines;
            QVERIFY(line->width() == 1 || line->height() == 1);
            const QColor c = line->palette().color(QPalette::Window);
            QVERIFY2(c == QColor(128, 128, 128) || c == QColor(255, 255, 255), qPrintable(line->objectName()));
        }
        QCOMPARE(lines, 33);
        // A raised frame is light at the top, a sunken one dark.
        QCOMPARE(child<QWidget>(form(), "Line7")->palette().color(QPalette::Window), QColor(255, 255, 255));
        QCOMPARE(child<QWidget>(form(), "Line17")->palette().color(QPalette::Window), QColor(128, 128, 128));
        // Command1 has the focus; Command6 is the default button.
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(form(), "Command1"));
        QVERIFY(child<QPushButton>(form(), "Command6")->isDefault());
        // Activation may reach the handler just after the wait for an active window ends, so both
        // records are accepted. loadOnceThenActivateOnce is the test that insists on the second
        // call.
        QVERIFY(calls_ == (std::vector<std::string>{"Load"}) ||
                calls_ == (std::vector<std::string>{"Load", "Activate"}));
    }

    // The grey of the result labels is the same 192, 192, 192 that formAsCreated expects as the
    // window's background, which is why their text cannot be seen at first.
    void colorsAndFonts() {
        const QColor blue(0, 0, 192), grey(192, 192, 192);
        for (const char* n : {"Label7", "Label1", "Label6", "Label5"})
            QCOMPARE(child<QLabel>(form(), n)->palette().color(QPalette::WindowText), blue);
        // Result lines are invisible until an action colours them.
        for (const char* n : {"Label4", "Label3", "Label2", "Label9"})
            QCOMPARE(child<QLabel>(form(), n)->palette().color(QPalette::WindowText), grey);
        auto* list1 = child<QListView>(form(), "List1");
        QCOMPARE(list1->palette().color(QPalette::Base), QColor(0, 0, 0));
        QCOMPARE(list1->palette().color(QPalette::Text), QColor(0, 255, 255));
        QCOMPARE(child<QListView>(form(), "List2")->palette().color(QPalette::Text), QColor(0, 192, 192));
        // The design's faces resolve to the IPA fonts.
        const QFont mincho = child<QPushButton>(form(), "Command1")->font();
        // QFont returns the family that was asked for, and QFontInfo the one the system found for
        // it. Checking both shows that the design's name is kept while the substitution made in
        // main takes effect; the IPA fonts must be installed for this.
        QCOMPARE(mincho.family(), qs("ＭＳ 明朝"));
        QCOMPARE(mincho.pointSizeF(), 9.75);
        QCOMPARE(QFontInfo(mincho).family(), QStringLiteral("IPAMincho"));
        const QFont gothic = child<QLabel>(form(), "Label7")->font();
        QCOMPARE(gothic.family(), qs("ＭＳ ゴシック"));
        QCOMPARE(QFontInfo(gothic).family(), QStringLiteral("IPAGothic"));
        QCOMPARE(child<QLabel>(form(), "Label9")->font().pointSizeF(), 12.0);
        QCOMPARE(QFontInfo(child<QListView>(form(), "List2")->font()).family(), QStringLiteral("IPAMincho"));
    }

    // Starts from Command1, which has the focus in a newly shown window. The twelve steps end on
    // Command1 again, so the test proves a closed ring and not just a sequence.
    void tabOrder() {
        showActive();
        const char* order[] = {"Command2", "Command3", "List1",    "Command4", "Command5",  "Command6",
                               "List2",    "Command7", "Command8", "Command9", "Command10", "Command1"};
        for (const char* next : order) {
            // The key goes to whichever widget holds the focus now, so one wrong step shifts the
            // steps after it; the first failure is the one to look at.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
        }
    }

    void menuTree() {
        struct Item {
            const char* name;
            const char* caption;
            int depth;
            bool checked;
        };
        // Written in the order the walk visits the menus, each parent directly before its
        // children, with depth 0 for the menu bar. FFILE, FOPEN and FSYSBACK thus have depths 0, 1
        // and 2. Adding or moving a menu item means changing the same place here.
        const Item expected[] = {
            {"FFILE", "ファイル(&F)", 0, false},
            {"FOPEN", "ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙ表示(&B)", 1, false},
            {"FSYSBACK", "SYSTEM.INI(&S)", 2, false},
            {"FWININIBACK", "WIN.INI(&W)", 2, false},
            {"FFILELIST", "INSTALL FILE(&I)\u3000", 2, false},
            {"FAUTOBACK", "AUTOECXEC.BAT(&A)", 2, false},
            {"FCONBACK", "CONFIG.SYS(&C)", 2, false},
            {"CCHKFILE", "ﾁｪｯｸ ﾌｧｲﾙ(&C)", 1, false},
            {"CSYSCHK", "SYSTEM.INI ﾁｪｯｸ(&S)", 2, false},
            {"CWINCHK", "WIN.INIﾁｪｯｸ(&W)", 2, false},
            {"CFILECHK", "ﾌｧｲﾙﾘｽﾄﾁｪｯｸ(&F)", 2, false},
            {"Datefile", "日付設定ファイル(&D)", 1, false},
            {"OPTION", "オプション(&O)", 0, false},
            {"KIDOU", "起動時の設定(&K)", 1, false},
            {"GOSET", "起動時にバックアップする(&S)", 2, true},
            {"backicon", "バックアップ終了時にアイコン化(&I)", 2, true},
            {"DIRSRECH", "ディレクトリサーチを切り離す\uFF08&D)", 2, true},
            {"odate", "日付の設定(&D)", 1, false},
            {"ONEWDATE", "設定を今日に初期化(&F)", 2, false},
            {"odateback", "日付ファイルを復活(&B)", 2, false},
            {"VER", "バージョン(&V)", 1, false},
            {"HELP", "ヘルプ(&H)", 1, false},
        };
        // Walk the menu bar depth first, as the tree is written: what a
        // user of this DOS drive can see.
        std::vector<std::tuple<QAction*, int>> seen;
        // Held in a std::function and captured by reference because the lambda calls itself.
        // Hidden actions are skipped together with their submenu, so the registry check item,
        // which this drive does not show, must not appear in the expected list.
        std::function<void(const QList<QAction*>&, int)> walk = [&](const QList<QAction*>& actions, int depth) {
            for (QAction* a : actions) {
                if (a->isSeparator() || !a->isVisible()) continue;
                seen.emplace_back(a, depth);
                if (a->menu()) walk(a->menu()->actions(), depth + 1);
            }
        };
        walk(form().menuBar()->actions(), 0);
        // Has to come before the loop: on a mismatch QCOMPARE leaves the test, which keeps the
        // index from running past the end of `expected`.
        QCOMPARE(seen.size(), std::size(expected));
        QCOMPARE(form().menuBar()->actions().size(), 2);
        for (size_t i = 0; i < seen.size(); ++i) {
            const auto& [action, depth] = seen[i];
            const Item& e = expected[i];
            QCOMPARE(action->objectName(), QString::fromLatin1(e.name));
            QCOMPARE(action->text(), qs(e.caption));
            QCOMPARE(depth, e.depth);
            QCOMPARE(action->isChecked(), e.checked);
            QVERIFY(action->isEnabled());
            QVERIFY(action->isVisible());
            QVERIFY(action->shortcut().isEmpty());
        }
        // Byte for byte: the trailing ideographic space, the mixed brackets.
        QCOMPARE(menuAction(form(), "FFILELIST")->text().toUtf8(), QByteArray("INSTALL FILE(&I)\xE3\x80\x80"));
        QVERIFY(menuAction(form(), "DIRSRECH")->text().toUtf8().endsWith("\xEF\xBC\x88&D)"));
    }

    // The registry check files exist only on a Wine prefix: there the item
    // follows CFILECHK, elsewhere the menu keeps its own tree.
    void registryCheckItemOnlyOnAWinePrefix() {
        // Takes the form as a parameter so the same reading applies to the fixture's form on a DOS
        // drive and to the second form on a prefix.
        const auto visibleItems = [](Form1& f) {
            QStringList names;
            for (QAction* a : menuAction(f, "CCHKFILE")->menu()->actions())
                if (a->isVisible()) names << a->objectName();
            return names;
        };
        QCOMPARE(visibleItems(form()),
                 (QStringList{QStringLiteral("CSYSCHK"), QStringLiteral("CWINCHK"), QStringLiteral("CFILECHK")}));

        TempPrefix prefix;
        prefix.open();
        // A record of its own, so the trigger below cannot be confused with calls from the
        // fixture's form. It is declared before the second form and so is destroyed after it, as
        // the handlers refer to it.
        std::vector<std::string> calls;
        Form1 onPrefix(prefix.platform(), recordingBindings(calls));
        QCOMPARE(visibleItems(onPrefix), (QStringList{QStringLiteral("CSYSCHK"), QStringLiteral("CWINCHK"),
                                                      QStringLiteral("CFILECHK"), QStringLiteral("CREGCHK")}));
        QCOMPARE(menuAction(onPrefix, "CREGCHK")->text(), qs("REGISTRY ﾁｪｯｸ(&R)"));
        menuAction(onPrefix, "CREGCHK")->trigger();
        QCOMPARE(calls, std::vector<std::string>{"CREGCHK"});
    }

    // On a prefix Label9 has room for a few characters of the registry's
    // result; the tooltip and the status line below the client area show it
    // whole, with the reason of a failure, as plain text. Off a prefix the
    // window has no status line.
    void registryResultShowsWholeWhereItFits() {
        QVERIFY(!form().findChild<QLabel*>(QStringLiteral("StatusLine")));
        TempPrefix prefix;
        prefix.open();
        // With an empty table, showing the window runs no load or activation handler, so whatever
        // appears on the labels comes from the two explicit checks below.
        Form1 onPrefix(prefix.platform(), BindingTable{});
        onPrefix.show();
        QVERIFY(QTest::qWaitForWindowExposed(&onPrefix));
        // Taken before any result is shown, to prove at the end that the window grew for the
        // status line without touching the client area.
        const QSize client = onPrefix.centralWidget()->size();
        changeCheckOnLabels(onPrefix.controls(), prefix.platform(), CheckMode::OnDemand);
        // A failure whose file name would be markup in rich text.
        prefix.write("system.reg", "<b>REGEDIT4</b>\r\n");
        changeCheckOnLabels(onPrefix.controls(), prefix.platform(), CheckMode::OnDemand);

        auto* label9 = child<QLabel>(onPrefix, "Label9");
        QCOMPARE(label9->text(), qs("REGISTRYはﾁｪｯｸできませんでした。"));
        // Label9 starts at x 352 in a client area 447 wide, which leaves 95 pixels. The full
        // sentence needs more, so this line confirms that the case being tested, a cut-off result,
        // has really come about.
        QVERIFY(label9->geometry().right() >= client.width());  // cut by the window's edge
        const QString whole = qs("REGISTRYはﾁｪｯｸできませんでした。（reading the registry file：") +
                              QString::fromStdString(prefix.host("system.reg")) +
                              qs("：not Wine's registry format: its first line is not \"WINE REGISTRY Version 2\"）"
                                 "そのファイルを確かめてから、再試行を押してください。");
        // The tooltip is rich text and needs the message escaped, for instance the quotation marks
        // around the expected first line. The status line is set to plain text instead and takes
        // the message as it is, so the two expected strings differ.
        QCOMPARE(label9->toolTip(), QStringLiteral("<qt>") + whole.toHtmlEscaped() + QStringLiteral("</qt>"));
        auto* line = onPrefix.findChild<QLabel*>(QStringLiteral("StatusLine"));
        QVERIFY(line);
        QCOMPARE(line->text(), whole);
        QCOMPARE(line->textFormat(), Qt::PlainText);
        // The QTRY forms run the event loop and ask again until the condition holds or time runs
        // out. Showing the line and growing the window are laid out through events, so an
        // immediate check could come too early.
        QTRY_VERIFY(line->isVisible());
        // Every line of the wrapped text lies inside the window, once it has
        // grown to hold them.
        QTRY_VERIFY(line->height() >= line->heightForWidth(line->width()) &&
                    line->mapTo(&onPrefix, QPoint(line->width(), line->height())).y() <= onPrefix.height());
        QVERIFY(line->mapTo(&onPrefix, QPoint(line->width(), 0)).x() <= onPrefix.width());
        // Taller than two lines of text, so the message did wrap and the checks on its height were
        // put to use.
        QVERIFY(line->height() > 2 * line->fontMetrics().height());
        // The client area, and every control in it, stays as designed.
        QCOMPARE(onPrefix.centralWidget()->size(), client);
        QCOMPARE(child<QWidget>(onPrefix, "Label9")->pos(), QPoint(352, 264));
    }

    // The menu lists the SYSTEM.INI item before the WIN.INI one, but the buttons are numbered the
    // other way round: FSYSBACK goes with Command2 and FWININIBACK with Command1, and likewise
    // CSYSCHK with Command5 and CWINCHK with Command4.
    void forwardingItemsCallTheirButton_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("button");
        QTest::newRow("FSYSBACK") << "FSYSBACK"
                                  << "Command2";
        QTest::newRow("FWININIBACK") << "FWININIBACK"
                                     << "Command1";
        QTest::newRow("FFILELIST") << "FFILELIST"
                                   << "Command3";
        QTest::newRow("FAUTOBACK") << "FAUTOBACK"
                                   << "Command8";
        QTest::newRow("FCONBACK") << "FCONBACK"
                                  << "Command9";
        QTest::newRow("CSYSCHK") << "CSYSCHK"
                                 << "Command5";
        QTest::newRow("CWINCHK") << "CWINCHK"
                                 << "Command4";
        QTest::newRow("CFILECHK") << "CFILECHK"
                                  << "Command6";
    }

    // Runs the same action twice, by menu and by button, and compares the traces. The record must
    // hold the button's name both times, which shows that the menu item goes through the button's
    // event and has none of its own.
    void forwardingItemsCallTheirButton() {
        QFETCH(QString, menu);
        QFETCH(QString, button);
        showActive();
        QWidget* focusBefore = QApplication::focusWidget();
        calls_.clear();
        form().findChild<QAction*>(menu)->trigger();
        QCOMPARE(calls_, std::vector<std::string>{button.toStdString()});
        // Choosing the menu item must not move the focus to the button it stands for.
        QCOMPARE(QApplication::focusWidget(), focusBefore);
        const auto listByMenu = listItems(ui(), ListId::List1);
        const Bytes titleByMenu = ui().caption(LabelId::Label7);

        // Wipes what the menu's run left behind. Without this the comparisons below would hold
        // even if the button's click did nothing to the list or the title.
        ui().clear(ListId::List1);
        ui().setCaption(LabelId::Label7, "x");
        QTest::mouseClick(form().findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(calls_, (std::vector<std::string>{button.toStdString(), button.toStdString()}));
        QCOMPARE(listItems(ui(), ListId::List1), listByMenu);
        QCOMPARE(ui().caption(LabelId::Label7), titleByMenu);
        QCOMPARE(child<QLabel>(form(), "Label7")->text(), qs("一覧 ") + button);
    }

    // The recording handlers never touch a mark, so any change seen here would come from the
    // action toggling itself when triggered. CREGCHK is included although the menu hides it on
    // this drive: triggering the hidden action still reaches its handler.
    void menuItemsCallTheirHandlerAndKeepTheirMark() {
        const std::pair<const char*, bool> items[] = {
            {"Datefile", false}, {"CREGCHK", false},   {"GOSET", true}, {"backicon", true}, {"DIRSRECH", true},
            {"ONEWDATE", false}, {"odateback", false}, {"VER", false},  {"HELP", false},
        };
        for (const auto& [name, mark] : items) {
            calls_.clear();
            menuAction(form(), name)->trigger();
            QCOMPARE(calls_, std::vector<std::string>{name});
            // Only a handler changes a mark.
            QCOMPARE(menuAction(form(), name)->isChecked(), mark);
        }
        // Submenus have no action of their own.
        calls_.clear();
        for (const char* name : {"FFILE", "FOPEN", "CCHKFILE", "OPTION", "KIDOU", "odate"})
            menuAction(form(), name)->trigger();
        QVERIFY(calls_.empty());
    }

    // Guards against a double toggle. GOSET starts checked; if the action flipped its mark and the
    // handler flipped it back, the first trigger would leave it checked and the first check would
    // fail.
    void handlerTogglesTheMarkOnce() {
        BindingTable t;
        t.handlers[FormEvent::GOSET_Click] = [](Controls& ui, Platform&) {
            ui.setChecked(MenuId::GOSET, !ui.checked(MenuId::GOSET));
        };
        // This local form hides the fixture's form() method for the rest of the test. It shares
        // the fixture's drive, but its table has only the one row.
        Form1 form(drive_->platform(), std::move(t));
        QAction* goset = menuAction(form, "GOSET");
        goset->trigger();
        QVERIFY(!goset->isChecked());
        QVERIFY(!form.controls().checked(MenuId::GOSET));
        goset->trigger();
        QVERIFY(goset->isChecked());
    }

    // The record is emptied each round and compared exactly, so a button wired to another's event,
    // or firing twice, fails at its own number.
    void buttonsCallTheirOwnRow() {
        for (int n = 1; n <= 10; ++n) {
            const std::string name = "Command" + std::to_string(n);
            calls_.clear();
            QTest::mouseClick(child<QPushButton>(form(), name.c_str()), Qt::LeftButton);
            QCOMPARE(calls_, std::vector<std::string>{name});
        }
    }

    void enterClicksTheDefaultButton() {
        showActive();
        calls_.clear();
        // A list does not use Return itself, so the key passes up to the window, which clicks its
        // default button. The focus must sit on something other than a button for this path to be
        // taken.
        child<QWidget>(form(), "List1")->setFocus();
        QTest::keyClick(child<QWidget>(form(), "List1"), Qt::Key_Return);
        QCOMPARE(calls_, std::vector<std::string>{"Command6"});
        // A focused button takes the key itself.
        child<QWidget>(form(), "Command2")->setFocus();
        QTest::keyClick(child<QWidget>(form(), "Command2"), Qt::Key_Enter);
        QCOMPARE(calls_, (std::vector<std::string>{"Command6", "Command2"}));
        // Escape has no button assigned, so the number of calls stays at two.
        QTest::keyClick(child<QWidget>(form(), "Command2"), Qt::Key_Escape);
        QCOMPARE(calls_.size(), size_t(2));
    }

    // Covers both ways in which a window gets such events again: losing and regaining activation,
    // and being hidden and shown. The record must stay at one load followed by one activation.
    void loadOnceThenActivateOnce() {
        showActive();
        QTRY_COMPARE(calls_, (std::vector<std::string>{"Load", "Activate"}));
        // Another window takes the activation and gives it back.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        form().hide();
        form().show();
        // Lets queued events arrive before the last comparison; a second call still waiting in the
        // queue would otherwise go unnoticed.
        QCoreApplication::processEvents();
        QCOMPARE(calls_, (std::vector<std::string>{"Load", "Activate"}));
    }

    void standardLoadRunsTheStartupBackups() {
        drive_->write("AUTOEXEC.BAT", "PATH C:\\WINDOWS\r\n");
        drive_->write("CONFIG.SYS", "FILES=30\r\n");
        const BindingTable standard = standardBindings();
        {
            // A table without the row writes nothing.
            Form1 plain(drive_->platform(), BindingTable{});
            plain.show();
            QCoreApplication::processEvents();
            QVERIFY(!drive_->storeHas("AUTOEXEC.BAT"));
        }
        Form1 form(drive_->platform(), standard);
        // Building the form must not write to the store yet. After show() returns the files are
        // there without any turn of the event loop in between, so the load handler runs inside
        // show() itself.
        QVERIFY(!drive_->storeHas("AUTOEXEC.BAT"));
        form.show();
        QVERIFY(drive_->storeHas("AUTOEXEC.BAT"));
        QVERIFY(drive_->storeHas("CONFIG.SYS"));
    }

    // A store held by another run: the window's loop goes on (timers fire,
    // Label9 shows the wait), and each handler's first steps are done before
    // the wait: Image3 clears the preview, the first activation sets its
    // captions and date.
    void busyStoreWaitKeepsTheWindowAndTheFirstSteps() {
        // The lock below is held by the test itself and released only by a timer. If the wait did
        // not keep the event loop going, that timer could not fire, so a successful run already
        // shows that the loop was alive.
        showActive();
        drive_->writeStore("OPEN", "CHK\r\n");
        drive_->write("WINDOWS/WIN.INI", "[windows]\r\n");
        drive_->write("WINDOWS/SYSTEM.INI", "[boot]\r\n");
        const BindingTable standard = standardBindings();
        // An optional, so the lock can be given up from inside the timer's callback with reset()
        // and taken anew for the second half.
        std::optional<StoreLock> other;
        QTimer boxes;  // answers every box the handlers show
        QStringList boxTexts;
        connect(&boxes, &QTimer::timeout, [&boxTexts] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxTexts << box->text();
                box->accept();
            }
        });
        // Repeats every 10 milliseconds because the moment at which a box opens is not known. The
        // timer keeps firing in the box's own event loop, and without it the handler would stand
        // still in the modal box.
        boxes.start(10);

        // The starting values are the opposite of what is expected, a picture present and the
        // callback not fired, so a callback that never ran cannot pass for a good result.
        struct Seen {
            bool fired = false;
            bool picture = true;
            QString label9, label1, label7;
        } seen;
        // Runs in the middle of the handler's wait. It must take its snapshot before it releases
        // the lock, because the waiting handler goes on afterwards and changes the captions.
        const auto during = [&] {
            seen.fired = true;
            seen.picture = ui().hasPicture();
            seen.label9 = displayText(ui().caption(LabelId::Label9));
            seen.label1 = displayText(ui().caption(LabelId::Label1));
            seen.label7 = displayText(ui().caption(LabelId::Label7));
            other.reset();
        };

        other.emplace(lockStore(drive_->platform(), std::chrono::milliseconds::zero()));
        // Without the lock in hand there would be nothing for the handler to wait for. A zero
        // timeout is enough, as nobody else should have the store at this point.
        QCOMPARE(other->state(), StoreLock::State::Held);
        // One opaque red pixel is enough to make hasPicture() true, so that its turning false
        // during the wait shows the preview was cleared first.
        ui().setPicture(Picture{1, 1, {0xFFFF0000u}});
        QTimer::singleShot(300, this, during);
        standard.drop(DropTarget::Image3, ui(), drive_->platform(), ListId::List1);
        QVERIFY(seen.fired);
        QVERIFY(!seen.picture);
        QCOMPARE(seen.label9, displayText(storeWaitText()));
        QCOMPARE(boxTexts, QStringList{qs("設定出来ません。")});
        // The wait text must not stay behind on the label once the store has been obtained.
        QVERIFY(ui().caption(LabelId::Label9) != storeWaitText());

        // Reset so that the second half cannot pass on values the first half left behind.
        seen = Seen{};
        other.emplace(lockStore(drive_->platform(), std::chrono::milliseconds::zero()));
        QTimer::singleShot(300, this, during);
        // Calls the table's row directly instead of activating the window, so the handler has
        // returned when the checks below run. The drive's date shows up twice: as 26年12月20日 on
        // Label1 and as 261220 in the name of the base file.
        standard.run(FormEvent::Form1_Activate, ui(), drive_->platform());
        QVERIFY(seen.fired);
        QCOMPARE(seen.label1, qs("26年12月20日"));
        QCOMPARE(seen.label7, qs("ファイルリスト"));
        QCOMPARE(seen.label9, displayText(storeWaitText()));
        // Then the start-up check ran: the first one makes today's bases.
        QVERIFY(drive_->storeHas("S261220.INI"));
    }

    // A store file's drop on Image1 waits for the store, as it may give the
    // file data of its own before the editor gets it; a check-file line,
    // which names a file of the drive, does not wait.
    void storeFileOpenWaitsForTheStore() {
        showActive();
        drive_->writeStore("WIN.INI", "[windows]\r\n");
        drive_->write("WINDOWS/NOTES.TXT", "x\r\n");
        const BindingTable standard = standardBindings();
        std::optional<StoreLock> other;
        other.emplace(lockStore(drive_->platform(), std::chrono::milliseconds::zero()));
        QCOMPARE(other->state(), StoreLock::State::Held);

        ui().addItems(ListId::List2, {sj("追加 =NOTES.TXT          2026/12/01 10:00:00")});
        ui().setSelectedIndex(ListId::List2, 0);
        // No timer to release the lock has been set at this point, so this drop must finish while
        // the store is still held. One started program afterwards means it did not wait.
        standard.drop(DropTarget::Image1, ui(), drive_->platform(), ListId::List2);
        QCOMPARE(drive_->programs().started.size(), std::size_t{1});

        ui().addItems(ListId::List1, {"WIN.INI"});
        ui().setSelectedIndex(ListId::List1, 0);
        // Starts at 0 while the expected value is 1, the program from the first drop. That tells
        // apart a timer that never fired, which leaves 0, from a second program started too early,
        // which gives 2.
        std::size_t startedDuring = 0;
        // The callback refers to locals of this test. As a local itself, the timer is destroyed
        // before the variables it uses, so it cannot fire into a scope that is gone.
        QTimer during;  // goes with this scope, fired or not
        during.setSingleShot(true);
        connect(&during, &QTimer::timeout, [&] {
            startedDuring = drive_->programs().started.size();
            other.reset();
        });
        during.start(300);
        standard.drop(DropTarget::Image1, ui(), drive_->platform(), ListId::List1);
        QCOMPARE(startedDuring, std::size_t{1});
        QCOMPARE(drive_->programs().started.size(), std::size_t{2});
    }

    void listEvents() {
        showActive();
        ui().addItems(ListId::List1, {"A.LST", "B.LST", "C.LST"});
        auto* list1 = child<QListView>(form(), "List1");
        calls_.clear();
        // A handler's own selection is no click.
        ui().setSelectedIndex(ListId::List1, 0);
        // If selecting by code counted as a click, a handler that sets the selection would set off
        // the click handler again.
        QVERIFY(calls_.empty());
        // visualRect gives viewport coordinates, so the click is sent to the viewport; sent to the
        // list itself it would be off by the frame.
        const QPoint second = list1->visualRect(list1->model()->index(1, 0)).center();
        QTest::mouseClick(list1->viewport(), Qt::LeftButton, {}, second);
        // The press moves the selection first, so the drag start sees it.
        QCOMPARE(calls_, (std::vector<std::string>{"List1_Click", "List1_MouseDown"}));
        QCOMPARE(ui().selectedIndex(ListId::List1), 1);
        // Pressing the selected item again selects nothing new.
        calls_.clear();
        QTest::mouseClick(list1->viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(calls_, std::vector<std::string>{"List1_MouseDown"});
        // The keyboard moves the selection from the second to the third item. That counts as a
        // click but brings no mouse-down event.
        QTest::keyClick(list1, Qt::Key_Down);
        QCOMPARE(calls_, (std::vector<std::string>{"List1_MouseDown", "List1_Click"}));
        calls_.clear();
        // List2 is empty here and the button is the right one, yet the press is still reported,
        // and no click event comes with it.
        QTest::mouseClick(child<QListView>(form(), "List2")->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(calls_, std::vector<std::string>{"List2_MouseDown"});
    }

    void listsShowTheirBytesAsText() {
        ui().addItem(ListId::List2, sj("追加 =SYSTEM\\FOO.EXE"));
        // FF is not a valid character in the lists' encoding, so the view shows the replacement
        // character for it and then the A of byte 41. The stored item must still return both bytes
        // unchanged, since a decoded and re-encoded name would no longer match.
        ui().addItem(ListId::List2, "\xFF\x41");
        auto* model = child<QListView>(form(), "List2")->model();
        QCOMPARE(model->data(model->index(0, 0)).toString(), qs("追加 =SYSTEM\\FOO.EXE"));
        QCOMPARE(model->data(model->index(1, 0)).toString(), QString(QChar(0xFFFD)) + QLatin1Char('A'));
        QCOMPARE(ui().item(ListId::List2, 1), Bytes("\xFF\x41"));
    }

    // A line wider than the list is read whole in its tooltip.
    void aLongLineReadsWholeInItsTooltip() {
        // The 200 trailing letters make the line far wider than the list's 417 pixels, and looking
        // for them at the end shows that the tooltip is not shortened.
        const Bytes line = sj("追加 =[HKEY_LOCAL_MACHINE\\Software\\Vendor\\App] \"InstallPath\" = ") + Bytes(200, 'x');
        ui().addItem(ListId::List2, line);
        auto* model = child<QListView>(form(), "List2")->model();
        QCOMPARE(model->data(model->index(0, 0), Qt::ToolTipRole).toString(),
                 model->data(model->index(0, 0)).toString());
        QVERIFY(model->data(model->index(0, 0), Qt::ToolTipRole).toString().endsWith(QString(200, QLatin1Char('x'))));
    }

    // Half a million lines go in with a single addItems call. The last one, F499999.DLL, is then
    // checked in the model, in the view's layout and in the raw bytes, so a cut-off or shifted
    // list fails.
    void longListsGoInAtOnce() {
        const Bytes prefix = sj("追加 =SYSTEM\\F");
        std::vector<Bytes> lines(500000);
        for (size_t i = 0; i < lines.size(); ++i) lines[i] = prefix + std::to_string(i) + ".DLL";
        showActive();
        ui().addItems(ListId::List2, lines);
        auto* list2 = child<QListView>(form(), "List2");
        QCOMPARE(list2->model()->rowCount(), 500000);
        list2->scrollToBottom();
        // Gives the view a turn to finish its layout and scrolling, which the visibility check
        // below depends on.
        QCoreApplication::processEvents();
        const QModelIndex last = list2->model()->index(499999, 0);
        QVERIFY(list2->viewport()->rect().contains(list2->visualRect(last)));
        QCOMPARE(last.data().toString(), qs("追加 =SYSTEM\\F499999.DLL"));
        QCOMPARE(ui().item(ListId::List2, 499999), lines.back());
    }

    // Label3 begins 42 pixels wide at x 88. Its width must then equal the text's advance exactly,
    // down to 0 for an empty caption, while the left edge stays put, so the label grows to the
    // right only.
    void labelsThatGrowFollowTheirText() {
        auto* label3 = child<QLabel>(form(), "Label3");
        const Bytes text = sj("SYSTEM.INIは変更されていません。");
        ui().setCaption(LabelId::Label3, text);
        QCOMPARE(label3->x(), 88);
        QCOMPARE(label3->width(), label3->fontMetrics().horizontalAdvance(label3->text()));
        QVERIFY(label3->width() > 42);
        ui().setCaption(LabelId::Label3, "");
        QCOMPARE(label3->x(), 88);
        QCOMPARE(label3->width(), 0);
        // A fixed label keeps its size.
        ui().setCaption(LabelId::Label7, sj("とても長い題名がここに入ってもラベルは広がりません"));
        QCOMPARE(child<QLabel>(form(), "Label7")->size(), QSize(153, 17));
        ui().setTextColor(LabelId::Label3, kMagenta);
        QCOMPARE(label3->palette().color(QPalette::WindowText), QColor(128, 0, 128));
    }

    void pictureShowsInImage1() {
        // Width, height, then one ARGB value per pixel from left to right: opaque red first,
        // opaque blue second.
        Picture p{2, 1, {0xFFFF0000u, 0xFF0000FFu}};
        ui().setPicture(p);
        const QImage shown = child<QLabel>(form(), "Image1")->pixmap().toImage();
        QCOMPARE(shown.size(), QSize(2, 1));
        QCOMPARE(shown.pixel(0, 0), 0xFFFF0000u);
        QCOMPARE(shown.pixel(1, 0), 0xFF0000FFu);
        // Image1 stretches its picture to the label's own size, so a preview of 2 by 1 pixels
        // fills the place; Image3 shows its icon unscaled.
        QVERIFY(child<QLabel>(form(), "Image1")->hasScaledContents());
        QVERIFY(!child<QLabel>(form(), "Image3")->hasScaledContents());
        // Pixels missing for the size given: nothing is shown.
        ui().setPicture(Picture{4, 4, {0xFF000000u}});
        // A picture of 4 by 4 needs 16 pixels and gets one. It is refused, and the valid picture
        // set before it goes as well, so no old preview remains under a failed one.
        QVERIFY(!ui().hasPicture());
    }

    // A pixmap that cannot be loaded is null and has no size, so comparing with 32 by 32 also
    // catches a wrong or missing resource path. Image1 is the exception and stays empty until a
    // preview is set.
    void picturesAreCompiledIn() {
        QVERIFY(!form().windowIcon().isNull());
        QCOMPARE(child<QLabel>(form(), "Image2")->pixmap().size(), QSize(32, 32));
        QCOMPARE(child<QLabel>(form(), "Image3")->pixmap().size(), QSize(32, 32));
        QVERIFY(child<QLabel>(form(), "Image1")->pixmap().isNull());
        for (DragIcon icon : {DragIcon::Document, DragIcon::Open, DragIcon::Trash, DragIcon::SetBase, DragIcon::Copy})
            QCOMPARE(QPixmap(uiText(dragIconPath(icon))).size(), QSize(32, 32));
    }

    // Each target decides the icon for both lists, whichever list the drag came from, hence two
    // icon columns that do not depend on the source. Image3 and Label1 change only List1's icon; a
    // drag from List2 over them keeps the plain document icon.
    void dragFeedbackAndDrop_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<DropTarget>("id");
        QTest::addColumn<ListId>("source");
        QTest::addColumn<DragIcon>("list1Over");
        QTest::addColumn<DragIcon>("list2Over");
        const auto L1 = ListId::List1, L2 = ListId::List2;
        const auto D = DragIcon::Document;
        QTest::newRow("Image1 from List1") << "Image1" << DropTarget::Image1 << L1 << DragIcon::Open << DragIcon::Open;
        QTest::newRow("Image1 from List2") << "Image1" << DropTarget::Image1 << L2 << DragIcon::Open << DragIcon::Open;
        QTest::newRow("Image2 from List1")
            << "Image2" << DropTarget::Image2 << L1 << DragIcon::Trash << DragIcon::Trash;
        QTest::newRow("Image2 from List2")
            << "Image2" << DropTarget::Image2 << L2 << DragIcon::Trash << DragIcon::Trash;
        QTest::newRow("Image3 from List1") << "Image3" << DropTarget::Image3 << L1 << DragIcon::SetBase << D;
        QTest::newRow("Image3 from List2") << "Image3" << DropTarget::Image3 << L2 << DragIcon::SetBase << D;
        QTest::newRow("Label1 from List1") << "Label1" << DropTarget::Label1 << L1 << DragIcon::Copy << D;
        QTest::newRow("Label1 from List2") << "Label1" << DropTarget::Label1 << L2 << DragIcon::Copy << D;
    }

    void dragFeedbackAndDrop() {
        QFETCH(QString, target);
        QFETCH(DropTarget, id);
        QFETCH(ListId, source);
        QFETCH(DragIcon, list1Over);
        QFETCH(DragIcon, list2Over);
        auto* w = form().findChild<QWidget*>(target);
        QVERIFY(w->acceptDrops());
        // The events only borrow the mime data, so the owner has to live until the last event has
        // been sent.
        std::unique_ptr<QMimeData> data(listMimeData(source));
        const QPoint at = w->rect().center();

        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(w, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(ui().listDragIcon(ListId::List1), list1Over);
        QCOMPARE(ui().listDragIcon(ListId::List2), list2Over);
        // Moving inside changes nothing.
        QDragMoveEvent move(at + QPoint(1, 1), Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(w, &move);
        QCOMPARE(ui().listDragIcon(ListId::List1), list1Over);

        QDragLeaveEvent leave;
        // Leaving must undo the enter for both lists, including the one the drag did not come
        // from.
        QApplication::sendEvent(w, &leave);
        QCOMPARE(ui().listDragIcon(ListId::List1), DragIcon::Document);
        QCOMPARE(ui().listDragIcon(ListId::List2), DragIcon::Document);

        calls_.clear();
        // A drop follows an enter with no leave between them, so the target is entered again
        // before the drop is sent. The record is emptied first and must hold exactly this one
        // drop.
        QDragEnterEvent again(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(w, &again);
        QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(w, &drop);
        QCOMPARE(calls_, std::vector<std::string>{"drop " + std::to_string(static_cast<int>(id)) + " from " +
                                                  std::to_string(static_cast<int>(source))});
    }

    void foreignDragsAndDropsElsewhereDoNothing() {
        QMimeData text;
        text.setText(QStringLiteral("C:\\WINDOWS\\WIN.INI"));
        auto* image1 = child<QWidget>(form(), "Image1");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
        // Plain text carries no list as its source, so the event must stay unaccepted and the list
        // icons unchanged. The drop is then sent all the same, to show that the drop path makes
        // its own check and does not rely on the refused enter.
        QApplication::sendEvent(image1, &enter);
        QVERIFY(!enter.isAccepted());
        QCOMPARE(ui().listDragIcon(ListId::List1), DragIcon::Document);
        QDropEvent dropText(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
        QApplication::sendEvent(image1, &dropText);

        // Our drag let go over the window's background or a plain label.
        std::unique_ptr<QMimeData> data(listMimeData(ListId::List1));
        // These widgets are not drop targets, so even a genuine drag from List1 must end there
        // without a call.
        for (QWidget* w : {form().centralWidget(), child<QWidget>(form(), "Label3")}) {
            QDropEvent drop(QPoint(2, 2), Qt::MoveAction, data.get(), Qt::LeftButton, {});
            QApplication::sendEvent(w, &drop);
        }
        QVERIFY(calls_.empty());
    }

    // The icon travels as an int, a type the test framework already knows, and is cast back for
    // the comparison.
    void messageBoxStyles_data() {
        QTest::addColumn<BoxStyle>("style");
        QTest::addColumn<int>("icon");
        QTest::newRow("0") << BoxStyle::Plain << int(QMessageBox::NoIcon);
        QTest::newRow("16") << BoxStyle::Stop << int(QMessageBox::Critical);
        QTest::newRow("48") << BoxStyle::Exclamation << int(QMessageBox::Warning);
        QTest::newRow("64") << BoxStyle::Information << int(QMessageBox::Information);
    }

    void messageBoxStyles() {
        QFETCH(BoxStyle, style);
        QFETCH(int, icon);
        // The message box blocks until it is answered, so the answer has to be arranged
        // beforehand: the helper's timer fires inside the box's own loop, reads it and accepts it.
        // A count of one button below therefore also shows that a box did appear.
        const MessageSeen seen =
            answerMessageBox([&] { ui().messageBox(sj("チェックファイルはありません。"), style, sj("ファイル削除")); });
        QCOMPARE(seen.text, qs("チェックファイルはありません。"));
        QCOMPARE(seen.title, qs("ファイル削除"));
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(seen.buttons, 1);
        QVERIFY(seen.okOnly);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Qt keeps override cursors on a stack, and each one set needs its own restore. Setting busy
    // twice must push only one, or a single reset would leave the wait cursor standing over the
    // whole application.
    void busyPointerForTheWholeApplication() {
        QVERIFY(!QApplication::overrideCursor());
        ui().setBusyPointer(true);
        ui().setBusyPointer(true);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QVERIFY(ui().busyPointer());
        ui().setBusyPointer(false);
        // Set twice, restored once: nothing stacked.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!ui().busyPointer());
    }

    void formEnableAndMinimise() {
        showActive();
        // Disabling the form reaches its children through Qt's parent chain, so the menu bar and
        // the buttons go with it and a click on Command1 is swallowed. Enabling it again must
        // bring them all back.
        ui().setFormEnabled(false);
        QVERIFY(!form().isEnabled());
        QVERIFY(!form().menuBar()->isEnabled());
        QVERIFY(!child<QWidget>(form(), "Command1")->isEnabled());
        calls_.clear();
        QTest::mouseClick(child<QPushButton>(form(), "Command1"), Qt::LeftButton);
        QVERIFY(calls_.empty());
        ui().setFormEnabled(true);
        QVERIFY(child<QWidget>(form(), "Command1")->isEnabled());
        ui().minimize();
        QVERIFY(form().isMinimized());
        QVERIFY(ui().minimized());
    }

    void processEventsOnceRunsPendingEvents() {
        bool ran = false;
        QTimer::singleShot(0, [&ran] { ran = true; });
        // Here -1 means that there is no descriptor to watch. One call must deliver the timer that
        // is already due.
        ui().processEventsOnce(-1);
        QVERIFY(ran);
    }

    void processEventsOnceWakesOnTheDescriptor() {
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        // Polls with a timeout of 0, so it only asks and never waits. Nothing in this test reads
        // the pipe, so once the byte has been written the answer stays true.
        auto readable = [fd = fds[0]] {
            pollfd p{fd, POLLIN, 0};
            return ::poll(&p, 1, 0) == 1;
        };
        // The delay of 50 milliseconds gives the main thread time to go to sleep in the event loop
        // first, so that the byte has to wake it. The loop below calls again because a turn may
        // also end for some other event.
        std::thread writer([fd = fds[1]] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            [[maybe_unused]] const ssize_t n = ::write(fd, "x", 1);
        });
        // A turn that did not watch the descriptor would sleep on here.
        while (!readable()) ui().processEventsOnce(fds[0]);
        // Joined before the write end is closed below, so the thread never writes to a closed
        // descriptor; destroying a thread that was not joined would end the program.
        writer.join();
        // Already readable (the end of a finished process): returns at once.
        ::close(fds[1]);
        // Called twice to show that a descriptor that stays readable lets every call return, not
        // just the first one after a change.
        ui().processEventsOnce(fds[0]);
        ui().processEventsOnce(fds[0]);
        ::close(fds[0]);
    }
};

// The order matters: the application object must exist before any widget, and the font
// substitutions must be in place before the first form is built, or the fonts checked in
// colorsAndFonts would resolve differently. The number of failed tests becomes the exit code, so 0
// means that all passed.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    installFontSubstitutions();
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
