// The window program's questions before the window: which drive, and
// whether to create a missing store.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QtTest>
#include <deque>
#include <filesystem>

#include "app/shell/store_setup.h"
#include "app/window/drive_prompt.h"
#include "app/window/qt_translation.h"
#include "support/temp_dir.h"

using namespace torumek;
using torumek::fixtures::TempDir;
namespace fs = std::filesystem;

namespace {

// Answers the modal dialogs as they come, in order: a folder to pick in the
// chooser, or a button to press in a message box; "" cancels a chooser.
class Answers {
public:
    // What to do with one dialog. Answers are handed out by position, and the names of the dialogs
    // really met go to seen for the tests to compare.
    struct Answer {
        QString dialog;  // object name expected
        QString folder;
        QMessageBox::StandardButton button = QMessageBox::NoButton;
    };
    // The dialogs block their caller, so this must exist before the call under test: the timer
    // then fires inside the dialog's own event loop, every 10 ms.
    explicit Answers(std::deque<Answer> answers) : answers_(std::move(answers)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(10);
    }
    // Object names in order of appearance, one entry for each dialog even when its answer is given
    // more than once.
    QStringList seen;
    QStringList boxTexts;
    bool leftOver() const { return !answers_.empty(); }

private:
    // One tick of the timer. With no modal dialog open it does nothing and waits for the next
    // tick; otherwise it takes the front answer for a new dialog, or repeats the last one for a
    // dialog still closing.
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        // A dialog answered a moment ago may still be the active one while it closes: it is answered
        // again, not given the next dialog's answer.
        if (modal == answered_) {
            give(modal, last_);
            return;
        }
        // With no answer left the dialog is neither recorded nor closed, so the call that opened
        // it does not return.
        if (answers_.empty()) return;
        // Copied before the pop, because a later tick may have to give the same answer again.
        last_ = answers_.front();
        answers_.pop_front();
        answered_ = modal;
        seen << modal->objectName();
        // Read before the button is pressed, while the box is certain to exist.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) boxTexts << box->text();
        give(modal, last_);
    }
    static void give(QWidget* modal, const Answer& a) {
        if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            // An empty folder stands for the user cancelling.
            if (a.folder.isEmpty()) {
                chooser->reject();
            } else {
                // Typed, as a user would: what the chooser's folder model has loaded by now does not matter.
                chooser->setDirectory(a.folder);
                // fileNameEdit is the name field in Qt's own chooser. Where it is not found, the
                // folder is selected through the public call instead.
                if (auto* typed = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    typed->setText(a.folder);
                else
                    chooser->selectFile(a.folder);
                // QFileDialog declares accept() protected while QDialog has it public, hence the
                // cast. The call is virtual, so the chooser's own version still runs.
                static_cast<QDialog*>(chooser)->accept();
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // button() gives null when the box has no such button; then nothing is pressed and the
            // box stays open.
            if (QAbstractButton* button = box->button(a.button)) button->click();
        }
    }
    std::deque<Answer> answers_;
    Answer last_;
    // A QPointer turns null when its dialog is destroyed, so a new dialog at the same address is
    // not mistaken for the answered one.
    QPointer<QWidget> answered_;
    QTimer timer_;
};

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

class DrivePromptTest : public QObject {
    Q_OBJECT

private slots:
    // The folder "empty" holds no Windows folder and is refused. "prefix" is accepted although it
    // is only the parent: the result is the drive_c inside it.
    void aFolderThatIsNoDriveIsExplainedAndAskedAgain() {
        TempDir dir;
        fs::create_directories(dir.path() / "empty");
        fs::create_directories(dir.path() / "prefix" / "drive_c" / "windows");
        Answers answers({{QStringLiteral("DriveChooser"), q(dir.path() / "empty")},
                         {QStringLiteral("NotADrive"), {}, QMessageBox::Ok},
                         {QStringLiteral("DriveChooser"), q(dir.path() / "prefix")}});
        const std::optional<std::string> root = askForDriveRoot();
        QCOMPARE(answers.seen, (QStringList{QStringLiteral("DriveChooser"), QStringLiteral("NotADrive"),
                                            QStringLiteral("DriveChooser")}));
        QVERIFY(root);
        QCOMPARE(*root, (dir.path() / "prefix" / "drive_c").string());
    }

    // Qt's own texts beside ours are Japanese too, and the chooser says
    // what to pick.
    void theChooserAndTheBoxesSpeakJapanese() {
        // Installed before any dialog is built, so that their buttons and labels take their texts
        // from it.
        QVERIFY2(installJapaneseQtTranslation(*QCoreApplication::instance()), "qt6-translations-l10n missing");
        // Never shown: its buttons exist once it is constructed, so their texts can be read
        // without an answer.
        QMessageBox ask(QMessageBox::Question, QStringLiteral("Torumek"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        QVERIFY2(ask.button(QMessageBox::Yes)->text().contains(QStringLiteral("はい")),
                 qPrintable(ask.button(QMessageBox::Yes)->text()));
        QVERIFY2(ask.button(QMessageBox::No)->text().contains(QStringLiteral("いいえ")),
                 qPrintable(ask.button(QMessageBox::No)->text()));

        QStringList texts;
        // Answers would close the chooser without reading its labels, so this test polls with a
        // timer of its own, collects the texts and then cancels.
        QTimer look;
        connect(&look, &QTimer::timeout, [&texts] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!chooser) return;
            for (const char* name : {"DriveChooserHint", "lookInLabel", "fileTypeLabel"})
                if (auto* label = chooser->findChild<QLabel*>(QString::fromLatin1(name))) texts << label->text();
            if (auto* buttons = chooser->findChild<QDialogButtonBox*>())
                texts << buttons->button(QDialogButtonBox::Cancel)->text();
            chooser->reject();
        });
        look.start(10);
        QVERIFY(!askForDriveRoot());
        // Three labels and the Cancel button. A label that was not found makes the count fall
        // short, and the check stops the test before texts[0] is read.
        QCOMPARE(texts.size(), 4);
        QVERIFY(texts[0].contains(QStringLiteral("drive_c")) && texts[0].contains(QStringLiteral("プレフィックス")));
        // The hint came first and is ours; the other three are Qt's. Their exact wording is left
        // open: they must only be filled and free of the English originals.
        for (const QString& text : texts.mid(1)) {
            QVERIFY2(!text.isEmpty(), "a label of the chooser is empty");
            for (const char* english : {"Look in", "Files of type", "Cancel"})
                QVERIFY2(!text.contains(QLatin1String(english)), qPrintable(text));
        }
    }

    void cancellingTheChooserChoosesNothing() {
        Answers answers({{QStringLiteral("DriveChooser"), {}}});
        QVERIFY(!askForDriveRoot());
        // A single chooser and no box: cancelling is not treated as a wrong folder and does not
        // ask again.
        QCOMPARE(answers.seen, QStringList{QStringLiteral("DriveChooser")});
    }

    void theLastDriveIsRememberedWhileItIsADrive() {
        TempDir dir;
        fs::create_directories(dir.path() / "c" / "WINDOWS");
        QSettings settings(q(dir.path() / "torumek.conf"), QSettings::IniFormat);
        QVERIFY(!rememberedDriveRoot(settings));
        rememberDriveRoot(settings, (dir.path() / "c").string());
        // QSettings objects on one file share their values within a process, so the second one
        // sees the root without a sync.
        QSettings again(q(dir.path() / "torumek.conf"), QSettings::IniFormat);
        QCOMPARE(rememberedDriveRoot(again).value_or(""), (dir.path() / "c").string());
        // Only the Windows folder goes; the stored path and the folder "c" remain. The empty
        // result therefore shows that the drive is checked again on reading.
        fs::remove(dir.path() / "c" / "WINDOWS");
        QVERIFY(!rememberedDriveRoot(again));
    }

    // Started from the desktop, the window shows why it stops; ~/.wine is
    // neither taken nor remembered in the WINEPREFIX's place.
    void aWinePrefixThatNamesNoPrefixIsToldAndNothingIsRemembered() {
        TempDir dir;
        // A complete prefix with a store, so falling back to ~/.wine would succeed and be noticed.
        fs::create_directories(dir.path() / "home" / ".wine" / "drive_c" / "windows" / "torumek");
        fs::create_directories(dir.path() / "elsewhere");
        const std::string prefix = (dir.path() / "gone").string();
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedPrefix = qgetenv("WINEPREFIX");
        // qgetenv returns an empty value both for an unset and for an empty variable, so this flag
        // is needed to restore the right one.
        const bool prefixWasSet = qEnvironmentVariableIsSet("WINEPREFIX");
        qputenv("HOME", QByteArray::fromStdString((dir.path() / "home").string()));
        qputenv("WINEPREFIX", QByteArray::fromStdString(prefix));
        QSettings settings(q(dir.path() / "torumek.conf"), QSettings::IniFormat);
        DriveChoiceInputs where;
        where.currentFolder = (dir.path() / "elsewhere").string();
        Answers answers({{QStringLiteral("WinePrefixRefused"), {}, QMessageBox::Ok}});
        const DriveChoice choice = chooseWindowDrive(where, settings);
        // Restored before the first check, since a failing check leaves the function at once and
        // later tests would inherit the changed environment.
        qputenv("HOME", savedHome);
        if (prefixWasSet)
            qputenv("WINEPREFIX", savedPrefix);
        else
            qunsetenv("WINEPREFIX");

        QVERIFY(!choice.drives);
        QCOMPARE(answers.seen, QStringList{QStringLiteral("WinePrefixRefused")});
        QCOMPARE(answers.boxTexts.size(), 1);
        QVERIFY2(answers.boxTexts[0].contains(QString::fromStdString(prefix + " names no Wine prefix: not found")),
                 qPrintable(answers.boxTexts[0]));
        QCOMPARE(choice.error, "torumek: WINEPREFIX " + prefix + " names no Wine prefix: not found");
        // Brings the settings in line with the file first, so the check also covers what was
        // stored there.
        settings.sync();
        QVERIFY(settings.allKeys().isEmpty());
    }

    void theStoreIsCreatedOnlyWhenTheUserSaysYes_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("created");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
    }
    // Runs once for each row above, each time on a new drive that has a Windows folder but no
    // store.
    void theStoreIsCreatedOnlyWhenTheUserSaysYes() {
        QFETCH(int, button);
        QFETCH(bool, created);
        TempDir dir;
        const fs::path root = dir.path() / "drive_c";
        fs::create_directories(root / "windows");
        const DriveTable drives = driveTableForRoot(root.string());
        Answers answers({{QStringLiteral("CreateStore"), {}, QMessageBox::StandardButton(button)}});
        QCOMPARE(offerToCreateStore(drives), created);
        QCOMPARE(answers.seen, QStringList{QStringLiteral("CreateStore")});
        // The store must land in the existing lower-case "windows". The next check catches a
        // second folder spelt WINDOWS beside it, which relies on a file system that tells case
        // apart.
        QCOMPARE(fs::is_directory(root / "windows" / "TORUMEK"), created);
        QVERIFY(!fs::exists(root / "WINDOWS"));
    }
};

// The dialogs are real widgets, so the QApplication has to exist before the tests run. qExec
// returns nonzero when a test failed, and that becomes the exit status.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    DrivePromptTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "drive_prompt_test.moc"
