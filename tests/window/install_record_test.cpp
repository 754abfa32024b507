// Running and recording an installer from the window under a real display: a prefix booted by wineboot, an
// MSI built by wixl, the file menu's item clicked, the chooser answered by typing, and the real command line
// program tracing the real `wine msiexec` while the window goes on painting.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/window/binding.h"
#include "app/window/changes_window.h"
#include "app/window/fonts.h"
#include "app/window/form1.h"
#include "app/window/install_recorder.h"
#include "counted_skip.h"
#include "message_recorder.h"
#include "platform/cp932.h"
#include "platform/host_file_system.h"
#include "support/temp_drive.h"
#include "window_harness.h"
#include "wine/wine_run.h"

using namespace torumek;
using fixtures::child;
using fixtures::column;
using fixtures::qs;

namespace {

// One registry value and one file, so that the report has a row of each.
// Written as plain literals: moc does not read raw strings.
const char* const kPackage =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\n"
    "  <Product Id=\"*\" Name=\"TmRecord\" Language=\"1033\" Version=\"1.0.0\" Manufacturer=\"Tm\"\n"
    "           UpgradeCode=\"12345678-1234-1234-1234-123456789013\">\n"
    "    <Package InstallerVersion=\"200\" Compressed=\"yes\" InstallScope=\"perMachine\"/>\n"
    "    <Media Id=\"1\" Cabinet=\"r.cab\" EmbedCab=\"yes\"/>\n"
    "    <Directory Id=\"TARGETDIR\" Name=\"SourceDir\">\n"
    "      <Directory Id=\"ProgramFiles64Folder\">\n"
    "        <Directory Id=\"APPDIR\" Name=\"TmRecord\">\n"
    "          <Component Id=\"App\" Guid=\"21111111-2222-3333-4444-555555555555\" Win64=\"yes\">\n"
    "            <File Id=\"AppFile\" Name=\"tmrec.txt\" Source=\"tmrec.txt\"/>\n"
    "            <RegistryKey Root=\"HKLM\" Key=\"Software\\TmRecord\">\n"
    "              <RegistryValue Name=\"Mark\" Type=\"string\" Value=\"recorded\"/>\n"
    "            </RegistryKey>\n"
    "          </Component>\n"
    "        </Directory>\n"
    "      </Directory>\n"
    "    </Directory>\n"
    "    <Feature Id=\"Main\" Level=\"1\"><ComponentRef Id=\"App\"/></Feature>\n"
    "  </Product>\n"
    "</Wix>\n";

// Far beyond what msiexec takes here, the wineserver's wait included.
constexpr int kRunTimeout = 240000;

// Processes whose parent is this one: a child that ended and was not reaped stays among them.
QStringList childrenOfThisProcess() {
    QStringList out;
    const std::string self = std::to_string(::getpid());
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (name) state ppid: the name may hold anything, so read from its last ")".
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == self) out << QString::fromStdString(line);
    }
    return out;
}

}  // namespace

class InstallRecordTest : public QObject {
    Q_OBJECT

    static inline fixtures::BootedPrefix booted_;
    std::unique_ptr<HostFileSystem> fs_;
    FixedClock clock_{LocalDate{2027, 1, 4}};
    fixtures::RecordingPrograms programs_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Form1> form_;
    std::unique_ptr<fixtures::MessageRecorder> messages_;

    std::string installer(const std::string& name) const { return booted_.dir + "/" + name; }

    InstallRecorder* recorder() const { return form_->findChild<InstallRecorder*>(); }

    // The item clicked in the open file menu; the chooser that it runs is answered by typing `path` into
    // its name field once the chooser lists it in its folder. Returns the chooser's filters, empty when no
    // chooser came or it did not list or take the file.
    QStringList clickRecordItem(const std::string& path) {
        QStringList filters;
        QTimer answer;
        answer.setInterval(50);
        const std::filesystem::path chosen(path);
        const QString fileName = QString::fromStdString(chosen.filename().string());
        enum class Step { GoToFolder, Type, Open } step = Step::GoToFolder;
        int ticks = 0;
        connect(&answer, &QTimer::timeout, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!chooser) return;
            auto* list = chooser->findChild<QListView*>(QStringLiteral("listView"));
            auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = chooser->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            // A chooser that does not list or take the file is given up, so that the test fails, not hangs.
            if (!list || !name || !buttons || ++ticks > 100) {
                answer.stop();
                filters.clear();
                chooser->reject();
                return;
            }
            switch (step) {
                case Step::GoToFolder:
                    filters = chooser->nameFilters();
                    chooser->setDirectory(QString::fromStdString(chosen.parent_path().string()));
                    step = Step::Type;
                    return;
                case Step::Type: {
                    // Once the folder is read, the file stands among those its filter shows.
                    QStringList shown;
                    for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r)
                        shown << list->model()->index(r, 0, list->rootIndex()).data().toString();
                    if (!shown.contains(fileName)) return;
                    name->clear();
                    QTest::keyClicks(name, fileName);
                    step = Step::Open;
                    return;
                }
                case Step::Open:
                    // The name's completion list, when it shows, takes the first Enter: it goes first.
                    if (name->completer() && name->completer()->popup()->isVisible()) {
                        QTest::keyClick(name->completer()->popup(), Qt::Key_Escape);
                        return;
                    }
                    QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
                    return;
            }
        });
        answer.start();
        QMenuBar* bar = form_->menuBar();
        auto* file = child<QMenu>(*form_, "FFILE");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        if (!QTest::qWaitFor([&] { return file->isVisible(); })) return {};
        auto* item = child<QAction>(*form_, "RUNTRACE");
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(item).center());
        answer.stop();
        return filters;
    }

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) TORUMEK_QSKIP("needs a display (Xvfb)");
        booted_ = fixtures::bootPrefix({"wine", "wineboot", "wineserver", "wixl"}, "/tmp/torumek-record-XXXXXX",
                                       "scripts/install-wine, scripts/install-deps test",
                                       "recording an installer from the window is skipped");
        if (!booted_.skipReason.empty()) TORUMEK_QSKIP(booted_.skipReason.c_str());
        QVERIFY2(booted_.failure.empty(), booted_.failure.c_str());
        const std::string built = fixtures::buildMsi(booted_.dir, "record", kPackage, {{"tmrec.txt", "recorded\n"}});
        QVERIFY2(built.empty(), built.c_str());
        // A space in the name and an ending in capitals: one argument, whatever it holds.
        std::filesystem::rename(installer("record.msi"), installer("Record Setup.MSI"));
        fixtures::writeHostFile(installer("notaprogram.exe"), "this is text, not a program\n");
        fixtures::writeHostFile(installer("readme.txt"), "no installer\n");
    }

    void cleanupTestCase() { fixtures::removePrefix(booted_.dir); }

    void init() {
        fs_ = std::make_unique<HostFileSystem>(driveTableForRoot(booted_.prefix + "/drive_c"));
        platform_ = std::make_unique<Platform>(Platform{*fs_, clock_, programs_});
        form_ = std::make_unique<Form1>(*platform_, standardBindings());
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QVERIFY(recorder());
        recorder()->setCommandLine(TORUMEK_COMMAND_LINE);
        messages_ = std::make_unique<fixtures::MessageRecorder>();
        form_->controls().setCaption(LabelId::Label9, sj("前の結果"));
    }

    void cleanup() {
        messages_.reset();
        form_.reset();
        platform_.reset();
        fs_.reset();
    }

    void recordsAPackageAndOpensItsChanges() {
        auto* label9 = child<QLabel>(*form_, "Label9");
        QStringList whileWaiting;
        QTimer sampler;
        sampler.setInterval(20);
        connect(&sampler, &QTimer::timeout, [&] {
            if (recorder()->running()) whileWaiting << label9->text();
        });
        sampler.start();
        const QStringList filters = clickRecordItem(installer("Record Setup.MSI"));
        QVERIFY2(!filters.isEmpty(), "no chooser, or it did not list or take the package");
        QVERIFY2(filters.join(QLatin1Char(';')).contains(QStringLiteral("*.exe *.msi")),
                 qPrintable(filters.join(QLatin1Char(';'))));
        QVERIFY(recorder()->running());
        QVERIFY(!form_->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(form_->findChild<ChangesWindow*>(), kRunTimeout);
        sampler.stop();

        // The event loop turned again and again while it waited, Label9 naming what it waited for.
        QVERIFY2(whileWaiting.size() > 2, qPrintable(QString::number(whileWaiting.size())));
        QCOMPARE(whileWaiting.first(), qs("Record Setup.MSI の終了待ち"));
        QCOMPARE(whileWaiting.last(), whileWaiting.first());
        QCOMPARE(label9->text(), qs("前の結果"));
        QVERIFY(form_->isEnabled());
        QVERIFY(!recorder()->running());
        QCOMPARE(messages_->messages().size(), size_t{0});
        QVERIFY2(childrenOfThisProcess().isEmpty(), qPrintable(childrenOfThisProcess().join(QLatin1Char('\n'))));

        // List1 lists the trace files with the new one chosen; the view is its report.
        QCOMPARE(form_->controls().caption(LabelId::Label7), sj("ﾌｧｲﾙ比較内容"));
        const Bytes chosen = form_->controls().selectedText(ListId::List1);
        QVERIFY2(
            QRegularExpression(QStringLiteral("^T\\d{6}[A-Z]\\.CHK$")).match(QString::fromStdString(chosen)).hasMatch(),
            chosen.c_str());
        ChangesWindow* view = form_->findChild<ChangesWindow*>();
        QVERIFY(view->windowTitle().endsWith(QString::fromStdString(chosen)));
        auto* table = child<QTableView>(*view, "ChangesTable");
        const QString mark = QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\TmRecord] \"Mark\"");
        const int row = static_cast<int>(column(table, 1).indexOf(mark));
        QVERIFY2(row >= 0, qPrintable(column(table, 1).join(QLatin1Char('\n'))));
        QCOMPARE(table->model()->index(row, 0).data().toString(), qs("追加"));
        QCOMPARE(table->model()->index(row, 3).data().toString(), QStringLiteral("\"recorded\""));
        QCOMPARE(table->model()->index(row, 4).data().toString(), QStringLiteral("REG_SZ"));
        const QStringList where = column(table, 1);
        QVERIFY2(std::any_of(where.begin(), where.end(),
                             [](const QString& w) { return w.endsWith(QStringLiteral("TmRecord/tmrec.txt")); }),
                 qPrintable(where.join(QLatin1Char('\n'))));
        // The installer really ran in the prefix.
        QVERIFY(std::filesystem::exists(booted_.prefix + "/drive_c/Program Files/TmRecord/tmrec.txt"));
    }

    // What ends badly is a box with the reason, never a quiet success: a program Wine cannot run, and no
    // wine to run it with.
    void aFailureIsABox() {
        QVERIFY(!clickRecordItem(installer("notaprogram.exe")).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!recorder()->running() && !messages_->messages().empty(), kRunTimeout);
        QCOMPARE(messages_->messages().size(), size_t{1});
        const RecordedMessage failed = messages_->messages().front();
        QCOMPARE(failed.style, BoxStyle::Exclamation);
        QVERIFY2(failed.text.find(sj("notaprogram.exe は終了状態 ")) != std::string::npos, failed.text.c_str());
        QVERIFY2(failed.text.find(sj("(失敗)")) != std::string::npos, failed.text.c_str());
        // What it did record is still shown.
        QVERIFY(form_->findChild<ChangesWindow*>());
        QVERIFY(childrenOfThisProcess().isEmpty());

        for (ChangesWindow* view : form_->findChildren<ChangesWindow*>()) delete view;
        messages_->clear();
        // The chooser's filter holds such a name back; should one get past it, it runs nothing.
        recorder()->run(installer("readme.txt"));
        QVERIFY(!recorder()->running());
        QCOMPARE(messages_->messages().size(), size_t{1});
        QVERIFY2(messages_->messages().front().text.find(sj("できるのは .exe か .msi")) != std::string::npos,
                 messages_->messages().front().text.c_str());
        messages_->clear();
        const QByteArray path = qgetenv("PATH");
        const std::string empty = booted_.dir + "/no-programs";
        std::filesystem::create_directories(empty);
        qputenv("PATH", QByteArray::fromStdString(empty));
        QVERIFY(!clickRecordItem(installer("Record Setup.MSI")).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!recorder()->running(), kRunTimeout);
        qputenv("PATH", path);
        QCOMPARE(messages_->messages().size(), size_t{1});
        const Bytes noWine = messages_->messages().front().text;
        QVERIFY2(noWine.rfind(sj("記録を始められませんでした。"), 0) == 0, noWine.c_str());
        QVERIFY2(noWine.find("wine: command not found") != std::string::npos, noWine.c_str());
        QVERIFY(!form_->findChild<ChangesWindow*>());
        QVERIFY(form_->isEnabled());
    }

    // Off a prefix the item is not there and nothing can run.
    void noItemOnADosDrive() {
        fixtures::TempDrive drive;
        Form1 dos(drive.platform(), standardBindings());
        dos.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dos));
        QVERIFY(!child<QAction>(dos, "RUNTRACE")->isVisible());
        QVERIFY(!dos.findChild<InstallRecorder*>());
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("WINEDEBUG", "-all");
    QApplication app(argc, argv);
    installFontSubstitutions();
    InstallRecordTest test;
    return fixtures::countedSkipStatus(QTest::qExec(&test, argc, argv));
}

#include "install_record_test.moc"
