// The changes view's put-back button under a real display, on a prefix that wineboot made: a real MSI
// (wixl, with an INI entry added by msibuild) installed by Wine's msiexec under the trace, the trace file
// opened from List1 by a double-click, the button pressed, the question answered. Afterwards the registry
// files and WIN.INI hold, value by value, what they held before the install. Then an INI file changed since
// its trace is refused, and a regedit that Wine refuses to run is shown as the failure it is.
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
#include <set>
#include <string>
#include <vector>

#include "app/window/binding.h"
#include "app/window/changes_window.h"
#include "app/window/fonts.h"
#include "app/window/form1.h"
#include "counted_skip.h"
#include "list_double_click.h"
#include "platform/clock.h"
#include "platform/drive_table.h"
#include "platform/host_file_system.h"
#include "platform/no_programs.h"
#include "registry/registry_compare.h"
#include "registry/registry_ignore.h"
#include "support/temp_drive.h"
#include "window_harness.h"
#include "wine/wine_run.h"

using namespace torumek;
using fixtures::child;
using fixtures::Outcome;
using fixtures::readHostFile;
using fixtures::run;
using fixtures::writeHostFile;

namespace {

namespace fs = std::filesystem;

// Spelled without a raw literal, which the meta-object compiler cannot read.

const char* const kPackage =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\n"
    "  <Product Id=\"*\" Name=\"TmPutBack\" Language=\"1033\" Version=\"1.0.0\" Manufacturer=\"Tm\"\n"
    "           UpgradeCode=\"12345678-1234-1234-1234-123456789abc\">\n"
    "    <Package InstallerVersion=\"200\" Compressed=\"yes\" InstallScope=\"perMachine\"/>\n"
    "    <Media Id=\"1\" Cabinet=\"p.cab\" EmbedCab=\"yes\"/>\n"
    "    <Directory Id=\"TARGETDIR\" Name=\"SourceDir\">\n"
    "      <Directory Id=\"ProgramFiles64Folder\">\n"
    "        <Directory Id=\"APPDIR\" Name=\"TmPutBack\">\n"
    "          <Component Id=\"App\" Guid=\"11111111-2222-3333-4444-666666666666\" Win64=\"yes\">\n"
    "            <File Id=\"AppFile\" Name=\"tmapp.txt\" Source=\"tmapp.txt\"/>\n"
    "            <RegistryKey Root=\"HKLM\" Key=\"Software\\TmPutBack\">\n"
    "              <RegistryValue Name=\"Path\" Type=\"string\" Value=\"C:\\TmPutBack\"/>\n"
    "              <RegistryValue Name=\"Level\" Type=\"integer\" Value=\"7\"/>\n"
    "            </RegistryKey>\n"
    "            <RegistryKey Root=\"HKCU\" Key=\"Software\\TmPutBack\">\n"
    "              <RegistryValue Name=\"User\" Type=\"string\" Value=\"yes\"/>\n"
    "            </RegistryKey>\n"
    "          </Component>\n"
    "        </Directory>\n"
    "      </Directory>\n"
    "    </Directory>\n"
    "    <Feature Id=\"Main\" Level=\"1\"><ComponentRef Id=\"App\"/></Feature>\n"
    "  </Product>\n"
    "</Wix>\n";

const char* const kRegistryFiles[] = {"system.reg", "user.reg", "userdef.reg"};
const char* const kHives[] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_USERS\\\\.Default"};

// The prefix's registry files and WIN.INI as they stand.
struct PrefixState {
    std::vector<std::string> registry;
    std::string winIni;
};

}  // namespace

class PutBackTest : public QObject {
    Q_OBJECT

    fixtures::BootedPrefix booted_;
    std::string winIniPath_;
    PrefixState beforeInstall_;
    std::string installTrace_;

    PrefixState state() const {
        PrefixState s;
        for (const char* file : kRegistryFiles) s.registry.push_back(readHostFile(booted_.prefix + "/" + file));
        s.winIni = readHostFile(winIniPath_);
        return s;
    }

    // What differs between the registry `before` and now, as check-file lines, Wine's own rewrites left out.
    std::set<std::string> registryDifferencesFrom(const PrefixState& before) const {
        const PrefixState now = state();
        std::set<std::string> lines;
        for (std::size_t i = 0; i < std::size(kRegistryFiles); ++i) {
            std::vector<RegistryChange> changes;
            compareRegistryChanges(before.registry[i], now.registry[i], changes);
            std::vector<size_t> counts;
            leaveOutIgnored(changes, kHives[i], shippedRegistryIgnoreRules(), counts);
            RegistryReport report;
            appendRegistryLines(changes, kHives[i], report);
            lines.insert(report.addedOrUpdated.begin(), report.addedOrUpdated.end());
            lines.insert(report.deleted.begin(), report.deleted.end());
        }
        return lines;
    }

    std::set<std::string> traceFiles() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(booted_.prefix + "/drive_c/windows/torumek")) {
            const std::string name = e.path().filename().string();
            if (name[0] == 'T' && e.path().extension() == ".CHK") out.insert(name);
        }
        return out;
    }

    // COMMAND under the trace; the name of the trace file it wrote.
    std::string trace(const std::vector<std::string>& command) {
        const std::set<std::string> before = traceFiles();
        std::vector<std::string> argv{TORUMEK_PROGRAM, "--root", booted_.prefix, "--trace", "--"};
        argv.insert(argv.end(), command.begin(), command.end());
        const Outcome traced =
            run(argv, {{"WINEDEBUG", "-all"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, booted_.dir);
        if (traced.status != 1) qWarning("trace: %d %s", traced.status, traced.output.c_str());
        for (const std::string& name : traceFiles())
            if (!before.count(name)) return name;
        return "";
    }

    // The window on the prefix, without the start-up check (it would make the installed registry today's
    // base), the trace file's view opened from List1 as a user opens it, the button pressed by the mouse and
    // the question answered Yes by a timer. The question's text and the view's status when it is done.
    struct Pressed {
        QString question;
        QString status;
        bool enabled = false;
    };
    Pressed pressPutBack(const std::string& storeFile, bool registryCheckFile = false) {
        Pressed pressed;
        HostFileSystem fsys(driveTableForRoot(booted_.prefix + "/drive_c"));
        SystemClock clock;
        NoPrograms programs;
        Platform platform{fsys, clock, programs};
        BindingTable bindings = standardBindings();
        bindings.handlers.erase(FormEvent::Form1_Load);
        bindings.handlers.erase(FormEvent::Form1_Activate);
        Form1 form(platform, bindings);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) return pressed;
        if (registryCheckFile)
            child<QAction>(form, "CREGCHK")->trigger();
        else
            QTest::mouseClick(child<QPushButton>(form, "Command6"), Qt::LeftButton);
        auto* list1 = child<QListView>(form, "List1");
        int row = -1;
        for (int r = 0; r < list1->model()->rowCount(); ++r)
            if (list1->model()->index(r, 0).data().toString() == QString::fromStdString(storeFile)) row = r;
        if (row < 0) return pressed;
        fixtures::doubleClickRow(form, list1, row);
        if (!QTest::qWaitFor([&] { return form.findChild<ChangesWindow*>() != nullptr; })) return pressed;
        ChangesWindow* view = form.findChild<ChangesWindow*>();
        if (!QTest::qWaitForWindowExposed(view)) return pressed;
        auto* button = child<QPushButton>(*view, "ChangesPutBack");
        pressed.enabled = button->isEnabled();
        if (!pressed.enabled) return pressed;
        QTimer answer;
        answer.setInterval(50);
        connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            answer.stop();
            pressed.question = box->text();
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        answer.start();
        QTest::mouseClick(button, Qt::LeftButton);
        auto* status = child<QLabel>(*view, "ChangesStatus");
        // regedit, then the wait for the wineserver that writes the registry files.
        (void)QTest::qWaitFor([&] { return status->text().contains(QStringLiteral("チェックの結果")); }, 240000);
        pressed.status = status->text();
        return pressed;
    }

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) TORUMEK_QSKIP("needs a display (Xvfb)");
        booted_ = fixtures::bootPrefix({"wine", "wineboot", "wineserver", "wixl", "msibuild", "msiinfo"},
                                       "/tmp/torumek-putback-XXXXXX", "scripts/install-wine, scripts/install-deps test",
                                       "the put-back button is not tried against Wine");
        if (!booted_.skipReason.empty()) TORUMEK_QSKIP(booted_.skipReason.c_str());
        QVERIFY2(booted_.failure.empty(), booted_.failure.c_str());
        winIniPath_ = booted_.prefix + "/drive_c/windows/win.ini";
        if (!fs::exists(winIniPath_)) writeHostFile(winIniPath_, "[windows]\r\nload=\r\n");

        const std::string dir = booted_.dir;
        QVERIFY2(fixtures::buildMsi(dir, "p", kPackage, {{"tmapp.txt", "app\n"}}).empty(), "wixl");
        const std::string ini =
            fixtures::addIniFileTable(dir, "p", "Ini1\twin.ini\tWindowsFolder\tTmPutBack\tEnabled\t1\t0\tApp\r\n");
        QVERIFY2(ini.empty(), ini.c_str());

        // The registry's bases, before anything is installed.
        const Outcome check = run({TORUMEK_PROGRAM, "--root", booted_.prefix, "--check"}, {{"WINEDEBUG", "-all"}});
        QVERIFY2(check.status == 0 || check.status == 1, check.output.c_str());
        beforeInstall_ = state();
        installTrace_ = trace({"wine", "msiexec", "/i", dir + "/p.msi", "/qn"});
        QVERIFY(!installTrace_.empty());
        const PrefixState installed = state();
        QVERIFY(installed.winIni.find("Enabled=1") != std::string::npos);
        QVERIFY(installed.registry[0].find("TmPutBack") != std::string::npos);
    }

    void cleanupTestCase() { fixtures::removePrefix(booted_.dir); }

    // The install's trace put back: the question names what returns and goes, the registry and WIN.INI are
    // as before, value by value, and the view says so with the check's result.
    void theInstallIsPutBack() {
        const Pressed pressed = pressPutBack(installTrace_);
        QVERIFY(pressed.enabled);
        // The undo file's keys, and the INI lines the write takes away.
        QVERIFY2(pressed.question.contains(QStringLiteral("\n　[-HKEY_LOCAL_MACHINE\\Software\\TmPutBack]\n")),
                 qPrintable(pressed.question));
        QVERIFY2(pressed.question.contains(QStringLiteral("\n　[-HKEY_CURRENT_USER\\Software\\TmPutBack]")),
                 qPrintable(pressed.question));
        QVERIFY2(pressed.question.contains(QStringLiteral("消える行:\n　[TmPutBack]\n　[TmPutBack] Enabled=1")),
                 qPrintable(pressed.question));
        QVERIFY2(pressed.status.startsWith(QStringLiteral("元に戻しました。")), qPrintable(pressed.status));
        QVERIFY2(pressed.status.contains(QStringLiteral("REGISTRYに変更はありませんでした。")),
                 qPrintable(pressed.status));

        const PrefixState now = state();
        QCOMPARE(now.winIni, beforeInstall_.winIni);
        const std::set<std::string> left = registryDifferencesFrom(beforeInstall_);
        std::string shown;
        for (const std::string& l : left) shown += l + "\n";
        QVERIFY2(left.empty(), shown.c_str());
    }

    // An INI file changed since its trace stays as it is, and the view says why.
    void anIniFileChangedSinceIsRefused() {
        const std::string traceFile = trace({"sh", "-c", "printf 'tmkey=1\\r\\n' >> '" + winIniPath_ + "'"});
        QVERIFY(!traceFile.empty());
        const std::string changed = readHostFile(winIniPath_) + "later=2\r\n";
        writeHostFile(winIniPath_, changed);
        const Pressed pressed = pressPutBack(traceFile);
        QVERIFY(pressed.enabled);
        QVERIFY2(pressed.question.contains(QStringLiteral("消える行:\n　[mail] tmkey=1")),
                 qPrintable(pressed.question));
        QVERIFY2(pressed.status.startsWith(QStringLiteral("元に戻せなかったものがあります。")),
                 qPrintable(pressed.status));
        QVERIFY2(pressed.status.contains(QStringLiteral("トレースの後に変更されているため、戻しませんでした")),
                 qPrintable(pressed.status));
        QCOMPARE(readHostFile(winIniPath_), changed);
    }

    // Wine refuses a prefix its caller does not own: regedit's failure is shown, and the registry keeps the
    // change. Needs root to give the prefix to another user for a moment.
    void aRegeditThatFailsIsShownAsAFailure() {
        if (::geteuid() != 0) TORUMEK_QSKIP("needs root to hand the prefix to another user");
        const std::string traceFile =
            trace({"wine", "reg", "add", "HKCU\\Software\\TmFail", "/v", "x", "/d", "y", "/f"});
        QVERIFY(!traceFile.empty());
        const PrefixState traced = state();
        QVERIFY(traced.registry[1].find("TmFail") != std::string::npos);
        QVERIFY(::chown(booted_.prefix.c_str(), 65534, static_cast<gid_t>(-1)) == 0);
        const Pressed pressed = pressPutBack(traceFile);
        QVERIFY(::chown(booted_.prefix.c_str(), 0, static_cast<gid_t>(-1)) == 0);
        QVERIFY(pressed.enabled);
        QVERIFY2(pressed.status.startsWith(QStringLiteral("元に戻せなかったものがあります。")),
                 qPrintable(pressed.status));
        QVERIFY2(pressed.status.contains(QStringLiteral("wine regedit が失敗しました（終了コード")),
                 qPrintable(pressed.status));
        QVERIFY(state().registry[1].find("TmFail") != std::string::npos);
    }

    // The registry check's own undo file, from the REGISTRY list: the registry is as it was before the
    // change the check found (the check after the failed put-back made what it left there today's base).
    void aRegistryCheckFileIsPutBack() {
        const PrefixState beforeChange = state();
        const Outcome added = run({"wine", "reg", "add", "HKCU\\Software\\TmCheck", "/v", "v", "/d", "1", "/f"},
                                  fixtures::wineEnvFor(booted_.prefix));
        QVERIFY2(added.status == 0, added.output.c_str());
        run({"wineserver", "-w"}, fixtures::wineEnvFor(booted_.prefix));
        const Outcome check = run({TORUMEK_PROGRAM, "--root", booted_.prefix, "--check"}, {{"WINEDEBUG", "-all"}});
        QVERIFY2(check.status == 1, check.output.c_str());
        const std::string checkFile = "R" + fixtures::todaysStamp() + ".CHK";
        QVERIFY(fs::exists(booted_.prefix + "/drive_c/windows/torumek/" + checkFile));
        QVERIFY(!registryDifferencesFrom(beforeChange).empty());

        const Pressed pressed = pressPutBack(checkFile, true);
        QVERIFY(pressed.enabled);
        QVERIFY2(pressed.question.contains(QStringLiteral("\n　[-HKEY_CURRENT_USER\\Software\\TmCheck]")),
                 qPrintable(pressed.question));
        QVERIFY2(pressed.status.startsWith(QStringLiteral("元に戻しました。")), qPrintable(pressed.status));
        const std::set<std::string> left = registryDifferencesFrom(beforeChange);
        std::string shown;
        for (const std::string& l : left) shown += l + "\n";
        QVERIFY2(left.empty(), shown.c_str());
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    PutBackTest test;
    return fixtures::countedSkipStatus(QTest::qExec(&test, argc, argv));
}

#include "put_back_test.moc"
