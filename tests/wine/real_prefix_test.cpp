// The command on a real Wine prefix made by wineboot: what Wine itself
// changes (a registry import by regedit, a file copied by cmd into the
// system directory) must show in the next --check. One prefix serves the
// whole program, since wineboot takes seconds.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "browser/open_by_drop.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/headless_controls.h"
#include "platform/host_file_system.h"
#include "platform/host_programs.h"
#include "support/temp_drive.h"
#include "wine/wine_run.h"

namespace fs = std::filesystem;

namespace torumek {
namespace {

using testing::onPath;
using testing::Outcome;
using testing::readHostFile;
using testing::run;
using testing::writeHostFile;

std::string todaysStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char buf[48];
    (void)std::snprintf(buf, sizeof buf, "%02d%02d%02d", local.tm_year % 100, local.tm_mon + 1, local.tm_mday);
    return buf;
}

std::string torumekProgram() { return (fs::read_symlink("/proc/self/exe").parent_path() / "torumek").string(); }

class RealWinePrefix : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!onPath("wine") || !onPath("wineboot") || !onPath("wineserver")) {
            skipReason_ =
                "wine is not installed (scripts/install-wine could not install it): "
                "the tests on a real Wine prefix are skipped";
            return;
        }
        char templ[] = "/tmp/torumek-wine-XXXXXX";
        if (!::mkdtemp(templ)) {
            skipReason_ = "no temp directory";
            return;
        }
        dir_ = templ;
        prefix_ = dir_ + "/prefix";
        const Outcome boot = run({"wineboot", "-i"}, wineEnv());
        run({"wineserver", "-w"}, wineEnv());
        if (!fs::exists(prefix_ + "/system.reg") || !fs::is_directory(prefix_ + "/drive_c/windows")) {
            bootFailure_ = "wineboot made no prefix: " + boot.output;
            return;
        }
        fs::create_directories(prefix_ + "/drive_c/windows/torumek");
    }

    static void TearDownTestSuite() {
        if (dir_.empty()) return;
        if (!prefix_.empty() && onPath("wineserver")) run({"wineserver", "-k"}, wineEnv(), "/", 60);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        ASSERT_TRUE(bootFailure_.empty()) << bootFailure_;
    }

    static std::map<std::string, std::string> wineEnv() {
        return {{"WINEPREFIX", prefix_}, {"WINEDEBUG", "-all"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    }

    // Runs a Wine program and waits until the wineserver has gone, which is
    // when the registry is saved to its files.
    static Outcome wine(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"wine"};
        argv.insert(argv.end(), args.begin(), args.end());
        Outcome o = run(argv, wineEnv());
        run({"wineserver", "-w"}, wineEnv());
        return o;
    }

    static Outcome check(const std::map<std::string, std::string>& env = {}, const std::string& cwd = "/") {
        std::vector<std::string> argv{torumekProgram()};
        if (env.empty()) argv.insert(argv.end(), {"--root", prefix_});
        argv.push_back("--check");
        return run(argv, env, cwd);
    }

    static std::string store(const std::string& name) {
        return readHostFile(prefix_ + "/drive_c/windows/torumek/" + name);
    }

    // A host file as a DOS path through Wine's Z: drive.
    static std::string onZ(const std::string& host) {
        std::string dos = "Z:" + host;
        for (char& c : dos)
            if (c == '/') c = '\\';
        return dos;
    }

    static std::string dir_, prefix_, skipReason_, bootFailure_;
};

std::string RealWinePrefix::dir_, RealWinePrefix::prefix_, RealWinePrefix::skipReason_, RealWinePrefix::bootFailure_;

TEST_F(RealWinePrefix, RegistryImportAndSystemFileShowInTheNextCheckAndOnceOnly) {
    const Outcome first = check();
    ASSERT_NE(first.status, 2) << first.output;

    writeHostFile(dir_ + "/some.reg",
                  "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\TorumekTest]\r\n"
                  "\"Installed\"=\"yes\"\r\n\"Size\"=dword:00000010\r\n");
    const Outcome imported = wine({"regedit", "/s", onZ(dir_ + "/some.reg")});
    ASSERT_EQ(imported.status, 0) << imported.output;
    writeHostFile(dir_ + "/tmtest.dll", "MZ test library");
    // The folder the drive reads as WINDOWS\SYSTEM on this prefix.
    const bool wow =
        fs::exists(prefix_ + "/drive_c/windows/syswow64") && !fs::is_empty(prefix_ + "/drive_c/windows/syswow64");
    const std::string systemDir = wow ? "C:\\windows\\syswow64\\" : "C:\\windows\\system32\\";
    const Outcome copied = wine({"cmd", "/c", "copy", onZ(dir_ + "/tmtest.dll"), systemDir});
    ASSERT_TRUE(fs::exists(prefix_ + "/drive_c/windows/" + (wow ? "syswow64" : "system32") + "/tmtest.dll"))
        << copied.output;

    const Outcome changed = check();
    EXPECT_EQ(changed.status, 1) << changed.output;
    const std::string stamp = todaysStamp();
    const std::string registry = store("R" + stamp + ".CHK");
    EXPECT_NE(registry.find(sj("追加 =") + "[HKEY_LOCAL_MACHINE\\\\Software\\\\TorumekTest]\r\n"), std::string::npos)
        << registry;
    EXPECT_NE(registry.find("[HKEY_LOCAL_MACHINE\\\\Software\\\\TorumekTest] \"Size\"=dword:00000010\r\n"),
              std::string::npos)
        << registry;
    const std::string files = store("L" + stamp + ".chk");
    EXPECT_NE(files.find(sj("追加 =") + "SYSTEM\\tmtest.dll"), std::string::npos) << files;
    // The report names both check files with their lines.
    EXPECT_NE(changed.output.find("R" + stamp + ".CHK\n"), std::string::npos) << changed.output;
    EXPECT_NE(changed.output.find("[HKEY_LOCAL_MACHINE\\\\Software\\\\TorumekTest] \"Installed\"=\"yes\""),
              std::string::npos)
        << changed.output;
    EXPECT_NE(changed.output.find("SYSTEM\\tmtest.dll"), std::string::npos) << changed.output;

    // Nothing done since: no change, and the prefix is found through
    // WINEPREFIX from a folder that lies in no drive.
    const Outcome again = check({{"WINEPREFIX", prefix_}}, dir_);
    EXPECT_EQ(again.status, 0) << again.output;
}

TEST_F(RealWinePrefix, AWindowsSystemFolderIsTheSystemDirectory) {
    fs::create_directories(prefix_ + "/drive_c/windows/system");
    check();  // the lists now hold windows/system instead
    writeHostFile(dir_ + "/old16.dll", "MZ");
    const Outcome copied = wine({"cmd", "/c", "copy", onZ(dir_ + "/old16.dll"), "C:\\windows\\system\\"});
    ASSERT_TRUE(fs::exists(prefix_ + "/drive_c/windows/system/old16.dll")) << copied.output;
    const Outcome changed = check();
    EXPECT_EQ(changed.status, 1) << changed.output;
    const std::string list = store("NEW.LST");
    EXPECT_NE(list.find("SYSTEM\\old16.dll"), std::string::npos) << list;
    EXPECT_EQ(list.find("SYSTEM\\kernel32.dll"), std::string::npos) << list;
}

// A file that only carries a program's extension is no program: dropped
// from a check-file line on Image1 it gives the box, where Wine would only
// have complained on its standard error. A program the prefix holds starts
// and runs to its end.
TEST_F(RealWinePrefix, OnlyAProgramWineCanRunCountsAsStarted) {
    writeHostFile(prefix_ + "/drive_c/windows/BADPROG.EXE", "not a program\r\n");
    const std::string system = "drive_c/windows/system32/hostname.exe";
    ASSERT_TRUE(fs::exists(prefix_ + "/" + system)) << system;
    const DriveTable drives = driveTableForRoot(prefix_ + "/drive_c");
    HostFileSystem files(drives);
    FixedClock clock(LocalDate{2026, 12, 20});
    HostPrograms programs(files, drives);
    Platform platform{files, clock, programs};
    HeadlessControls ui;
    ui.addItem(ListId::List1, "L261220.chk");
    ui.setSelectedIndex(ListId::List1, 0);
    ui.addItem(ListId::List2, sj("追加 =") + "BADPROG.EXE    2026/12/20 10:00:00");
    ui.setSelectedIndex(ListId::List2, 0);
    Image1_DragDrop(ui, platform, ListId::List2);
    EXPECT_EQ(ui.messages(), (std::vector<RecordedMessage>{{sj("ファイルが開けません"), BoxStyle::Stop, "Torumek"}}));

    ::setenv("WINEDEBUG", "-all", 1);
    const std::optional<ProcessHandle> started = programs.start({"C:\\windows\\system32\\hostname.exe", ""}, 1);
    ASSERT_TRUE(started);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (programs.moduleUsage(*started) > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(programs.moduleUsage(*started), 0);
    ::unsetenv("WINEDEBUG");
}

}  // namespace
}  // namespace torumek
