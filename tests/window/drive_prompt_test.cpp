// The window program's questions before the window: which drive, and
// whether to create a missing store.
#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>
#include <QtTest>
#include <deque>
#include <filesystem>

#include "app/shell/store_setup.h"
#include "app/window/drive_prompt.h"
#include "support/temp_dir.h"

using namespace torumek;
using torumek::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Answers the modal dialogs as they come, in order: a folder to pick in the
// chooser, or a button to press in a message box; "" cancels a chooser.
class Answers {
public:
    struct Answer {
        QString dialog;  // object name expected
        QString folder;
        QMessageBox::StandardButton button = QMessageBox::NoButton;
    };
    explicit Answers(std::deque<Answer> answers) : answers_(std::move(answers)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(10);
    }
    QStringList seen;
    bool leftOver() const { return !answers_.empty(); }

private:
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || answers_.empty()) return;
        const Answer a = answers_.front();
        answers_.pop_front();
        seen << modal->objectName();
        if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            if (a.folder.isEmpty()) {
                chooser->reject();
            } else {
                chooser->setDirectory(a.folder);
                chooser->selectFile(a.folder);
                static_cast<QDialog*>(chooser)->accept();
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->button(a.button)->click();
        }
    }
    std::deque<Answer> answers_;
    QTimer timer_;
};

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

class DrivePromptTest : public QObject {
    Q_OBJECT

private slots:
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

    void cancellingTheChooserChoosesNothing() {
        Answers answers({{QStringLiteral("DriveChooser"), {}}});
        QVERIFY(!askForDriveRoot());
        QCOMPARE(answers.seen, QStringList{QStringLiteral("DriveChooser")});
    }

    void theLastDriveIsRememberedWhileItIsADrive() {
        TempDir dir;
        fs::create_directories(dir.path() / "c" / "WINDOWS");
        QSettings settings(q(dir.path() / "torumek.conf"), QSettings::IniFormat);
        QVERIFY(!rememberedDriveRoot(settings));
        rememberDriveRoot(settings, (dir.path() / "c").string());
        QSettings again(q(dir.path() / "torumek.conf"), QSettings::IniFormat);
        QCOMPARE(rememberedDriveRoot(again).value_or(""), (dir.path() / "c").string());
        fs::remove(dir.path() / "c" / "WINDOWS");
        QVERIFY(!rememberedDriveRoot(again));
    }

    void theStoreIsCreatedOnlyWhenTheUserSaysYes_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("created");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
    }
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
        QCOMPARE(fs::is_directory(root / "windows" / "TORUMEK"), created);
        QVERIFY(!fs::exists(root / "WINDOWS"));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    DrivePromptTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "drive_prompt_test.moc"
