// The registration editor's wait in the real window on the offscreen
// platform: a stand-in wine runs until the test lets it end, and the window
// stays disabled, drawing and ticking, for exactly that long.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/window/binding.h"
#include "app/window/fonts.h"
#include "app/window/form1.h"
#include "message_recorder.h"
#include "paint_counter.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/host_file_system.h"
#include "platform/host_programs.h"
#include "support/programs_fixture.h"
#include "window_harness.h"

using namespace torumek;
using namespace torumek::fixtures;

namespace {

namespace fs = std::filesystem;

// The stand-in programs' drive with the platform the window runs on. The
// editor is started without an argument, so the stand-in files it under
// the empty tag.
struct EditorDrive {
    EditorDrive(bool winePrefix, const std::set<std::string>& onLookup)
        : fixture(winePrefix), programs(fixture.programs(onLookup)) {
        // A copy for Command1 to list once the window takes clicks again.
        writeHostFile(fixture.root() / "WINDOWS" / "TORUMEK" / "W261219.INI", "[windows]\r\n");
    }

    ProgramsFixture fixture;
    FixedClock clock{LocalDate{2026, 12, 20}};
    HostPrograms programs;
    Platform platform{fixture.fsys(), clock, programs};
};

QStringList items(Controls& ui, ListId id) {
    QStringList out;
    for (int i = 0; i < ui.count(id); ++i) out << QString::fromStdString(cp932ToUtf8Lossy(ui.item(id, i)));
    return out;
}

constexpr int kTick = 10;  // ms between the checks made during a wait
// A guard against hanging: gives up on something that never comes.
constexpr int kMaxTicks = 1000;

}  // namespace

class RegeditWaitTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<EditorDrive> drive_;
    std::unique_ptr<MessageRecorder> boxes_;
    std::unique_ptr<Form1> form_;

    Controls& ui() { return form_->controls(); }

    template <class T>
    T* child(const char* name) {
        return fixtures::child<T>(*form_, name);
    }

    // A click as the user makes it: through the window, at the button.
    void userClick(const char* button) {
        auto* b = child<QPushButton>(button);
        QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, b->mapTo(form_.get(), b->rect().center()));
    }

    // The window as a start makes it, with the standard handlers, shown,
    // active and done with its start-up work. Start-up boxes are answered.
    void start(bool winePrefix, const std::set<std::string>& onLookup) {
        drive_ = std::make_unique<EditorDrive>(winePrefix, onLookup);
        boxes_ = std::make_unique<MessageRecorder>();
        form_ = std::make_unique<Form1>(drive_->platform, standardBindings());
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        // The activation's handler sets Label1 first.
        QTRY_VERIFY(ui().caption(LabelId::Label1) != "Label1");
        QVERIFY(form_->isEnabled());
        boxes_->clear();
    }

private slots:
    void cleanup() {
        form_.reset();
        boxes_.reset();
        drive_.reset();
    }

    void theWindowWaitsDisabledForTheEditor() {
        start(true, {"wine"});
        if (QTest::currentTestFailed()) return;
        ui().clear(ListId::List1);
        ui().addItem(ListId::List1, "BEFORE.INI");
        PaintCounter painted(child<QLabel>("Label7"));

        // What the ticks saw while Command10's handler waited (its wait is
        // the only event loop that runs during the click).
        int ticks = 0;
        bool alwaysDisabled = true;
        QStringList listAfterClicks;
        bool clicked = false;
        int paintsAsked = -1;
        bool repainted = false;
        bool released = false;
        // Clicks that must not reach a handler while the editor runs. On a
        // timer of their own: a second wait they started by mistake would
        // hold this one up, and the ticker must still get to the release.
        QTimer clicker;
        clicker.setSingleShot(true);
        connect(&clicker, &QTimer::timeout, [&] {
            userClick("Command1");
            QTest::mouseClick(child<QPushButton>("Command1"), Qt::LeftButton);
            listAfterClicks = items(ui(), ListId::List1);
            clicked = true;
            userClick("Command10");
        });
        QTimer ticker;
        ticker.setInterval(kTick);
        connect(&ticker, &QTimer::timeout, [&] {
            ++ticks;
            alwaysDisabled = alwaysDisabled && !form_->isEnabled();
            if (ticks == 1) {
                clicker.start(0);
                paintsAsked = painted.paints();
                child<QLabel>("Label7")->update();
                return;
            }
            repainted = repainted || painted.paints() > paintsAsked;
            if ((repainted && clicked && ticks >= 3) || ticks >= kMaxTicks) {
                ticker.stop();
                released = true;
                drive_->fixture.release("");
            }
        });

        ticker.start();
        userClick("Command10");
        ticker.stop();
        if (!released) drive_->fixture.release("");

        QVERIFY(released);
        QVERIFY(clicked);
        QVERIFY(alwaysDisabled);
        QCOMPARE(listAfterClicks, QStringList{QStringLiteral("BEFORE.INI")});
        QVERIFY(repainted);
        // The handler came back only once the editor had ended, and then
        // gave the window back.
        QVERIFY(drive_->fixture.done(""));
        QVERIFY(form_->isEnabled());
        QCOMPARE(drive_->fixture.starts(), 1);
        QCOMPARE(drive_->fixture.argsOf(""), std::vector<std::string>{"REGEDIT.EXE"});
        QVERIFY(fs::equivalent(drive_->fixture.winePrefixOf(""), drive_->fixture.prefix()));
        QVERIFY(boxes_->messages().empty());

        // The same click as during the wait now runs Command1.
        userClick("Command1");
        QCOMPARE(items(ui(), ListId::List1), QStringList{QStringLiteral("W261219.INI")});
    }

    void anEditorThatCannotStartLeavesTheWindowEnabled_data() {
        QTest::addColumn<bool>("winePrefix");
        QTest::addColumn<bool>("wineFound");
        QTest::newRow("Wine prefix, no wine") << true << false;
        QTest::newRow("plain drive, wine found") << false << true;
        QTest::newRow("plain drive, no wine") << false << false;
    }

    void anEditorThatCannotStartLeavesTheWindowEnabled() {
        QFETCH(bool, winePrefix);
        QFETCH(bool, wineFound);
        start(winePrefix, wineFound ? std::set<std::string>{"wine"} : std::set<std::string>{});
        if (QTest::currentTestFailed()) return;
        // This test answers the box itself.
        boxes_.reset();

        struct Seen {
            bool box = false;
            QString text, title;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            int buttons = 0;
            bool formEnabled = false;
        } seen;
        int ticks = 0;
        QTimer answer;
        answer.setInterval(kTick);
        connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                if (++ticks >= kMaxTicks) answer.stop();
                return;
            }
            answer.stop();
            seen = {true,
                    box->text(),
                    box->windowTitle(),
                    box->icon(),
                    static_cast<int>(box->buttons().size()),
                    form_->isEnabled()};
            box->accept();
        });
        answer.start();
        userClick("Command10");
        answer.stop();

        QVERIFY(seen.box);
        QCOMPARE(seen.text, QString::fromUtf8("登録エディタ REGEDIT.EXE を起動できませんでした。"));
        QCOMPARE(seen.title, QStringLiteral("Torumek"));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.buttons, 1);
        QVERIFY(seen.formEnabled);
        QVERIFY(form_->isEnabled());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(drive_->fixture.starts(), 0);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    installFontSubstitutions();
    RegeditWaitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "regedit_wait_test.moc"
