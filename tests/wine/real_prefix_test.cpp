// The command on a real Wine prefix made by wineboot: what Wine itself
// changes (a registry import by regedit, a file copied by cmd into the
// system directory) must show in the next --check. One prefix serves the
// whole program, since wineboot takes seconds.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "browser/dropped_file.h"
#include "browser/open_by_drop.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/host_file_system.h"
#include "platform/host_programs.h"
#include "platform/wine_server.h"
#include "registry/registry_compare.h"
#include "registry/registry_ignore.h"
#include "support/temp_drive.h"
#include "wine/wine_run.h"

namespace fs = std::filesystem;

namespace torumek {
namespace {

using fixtures::onPath;
using fixtures::Outcome;
using fixtures::readHostFile;
using fixtures::run;
using fixtures::todaysStamp;
using fixtures::writeHostFile;

// The program under test is looked for beside the test binary, whose own path /proc/self/exe gives
// whatever the working directory is. Both must therefore be built into one folder.
std::string torumekProgram() { return (fs::read_symlink("/proc/self/exe").parent_path() / "torumek").string(); }

// The helpers are static and work on the prefix_ and dir_ of the suite. What one test changes in
// the prefix is still there for the next, so a test that looks for changes first runs check() to
// take a base of its own.
class RealWinePrefix : public fixtures::WinePrefixSuite<RealWinePrefix> {
protected:
    // The MSI suite below inherits this static function, so GoogleTest calls it again before the
    // tests of that suite.
    static void SetUpTestSuite() {
        bootSuite({"wine", "wineboot", "wineserver"}, "/tmp/torumek-wine-XXXXXX",
                  "scripts/install-wine could not install it", "the tests on a real Wine prefix are skipped");
    }

    // Runs a Wine program and waits until the wineserver has gone, which is
    // when the registry is saved to its files.
    static Outcome wine(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"wine"};
        argv.insert(argv.end(), args.begin(), args.end());
        // The outcome is kept before the wait, so the status a test sees is that of the Wine
        // program and not that of wineserver.
        Outcome o = run(argv, wineEnv());
        run({"wineserver", "-w"}, wineEnv());
        return o;
    }

    // Runs the program's --check. The tests read status 0 as no change, 1 as changes found, and 3
    // as a registry stage that ended because Wine was running.
    static Outcome check(const std::map<std::string, std::string>& env = {}, const std::string& cwd = "/") {
        std::vector<std::string> argv{torumekProgram()};
        // With no environment given the prefix is named by --root. A caller that passes an
        // environment gets a bare "torumek --check", which has to find the prefix by itself, so
        // such a caller must set WINEPREFIX.
        if (env.empty()) argv.insert(argv.end(), {"--root", prefix_});
        argv.push_back("--check");
        return run(argv, env, cwd);
    }

    // Starts a Wine program and leaves it running; its process group id.
    static pid_t startWine(const std::vector<std::string>& args) {
        // The parent returns at once, without waiting for the program to start or end. The child
        // makes itself the leader of a new process group, so the pid returned is the group id too,
        // and the caller has to reap it with waitpid().
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            // The child would otherwise keep the test's own input and output open and mix its text
            // into the test's.
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            // This runs after the fork, so the variables are set in the child alone and the test's
            // own environment stays as it was.
            for (const auto& [name, value] : wineEnv()) ::setenv(name.c_str(), value.c_str(), 1);
            std::vector<std::string> argv{"wine"};
            argv.insert(argv.end(), args.begin(), args.end());
            std::vector<char*> a;
            for (auto& s : argv) a.push_back(s.data());
            // execvp() needs the null pointer as the end of the list. The pointers lead into the
            // strings of argv, which must not change after they were taken. If wine cannot be
            // started, _exit() ends the child without running the exit handlers and buffered
            // output it copied from the test.
            a.push_back(nullptr);
            ::execvp(a[0], a.data());
            ::_exit(127);
        }
        return pid;
    }

    // Reads a file from the folder where --check keeps its lists and check files. The host file
    // system may tell case apart, so the name must be written as the program writes it: "R" files
    // end in .CHK, "L" files in .chk.
    static std::string store(const std::string& name) {
        return readHostFile(prefix_ + "/drive_c/windows/torumek/" + name);
    }

    // A host file as a DOS path through Wine's Z: drive.
    static std::string onZ(const std::string& host) {
        // The path must be absolute, since Z: stands for the host's root: /tmp/a/some.reg becomes
        // Z:\tmp\a\some.reg.
        std::string dos = "Z:" + host;
        for (char& c : dos)
            if (c == '/') c = '\\';
        return dos;
    }
};

// The registry check file's lines; empty when there is none.
std::vector<std::string> registryLines(const std::string& checkFile) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < checkFile.size()) {
        size_t end = checkFile.find("\r\n", pos);
        // A last line without a line end still counts. For "a\r\nb" the first round takes "a" and
        // moves to 3, the second finds no line end, takes "b" up to 4 and moves to 6, which ends
        // the loop. A text that ends in "\r\n" gives no empty line at its end.
        if (end == std::string::npos) end = checkFile.size();
        lines.push_back(checkFile.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// compare() cuts the range to the length of s, so a string shorter than the prefix, even an empty
// one, gives false and does not throw.
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

TEST_F(RealWinePrefix, RegistryImportAndSystemFileShowInTheNextCheckAndOnceOnly) {
    // This check lays the base that the later ones compare with. What it finds in the new prefix
    // does not matter here, only that it did not fail with status 2.
    const Outcome first = check();
    ASSERT_NE(first.status, 2) << first.output;

    writeHostFile(dir_ + "/some.reg",
                  "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\TorumekTest]\r\n"
                  "\"Installed\"=\"yes\"\r\n\"Size\"=dword:00000010\r\n");
    // With /s regedit imports without asking, so no dialog can hold up the test.
    const Outcome imported = wine({"regedit", "/s", onZ(dir_ + "/some.reg")});
    ASSERT_EQ(imported.status, 0) << imported.output;
    writeHostFile(dir_ + "/tmtest.dll", "MZ test library");
    // The folder the drive reads as WINDOWS\SYSTEM on this prefix.
    const bool wow =
        fs::exists(prefix_ + "/drive_c/windows/syswow64") && !fs::is_empty(prefix_ + "/drive_c/windows/syswow64");
    // The backslash at the end tells cmd that the target is a folder. A syswow64 that exists but
    // is empty counts as absent, and the copy then goes to system32.
    const std::string systemDir = wow ? "C:\\windows\\syswow64\\" : "C:\\windows\\system32\\";
    const Outcome copied = wine({"cmd", "/c", "copy", onZ(dir_ + "/tmtest.dll"), systemDir});
    ASSERT_TRUE(fs::exists(prefix_ + "/drive_c/windows/" + (wow ? "syswow64" : "system32") + "/tmtest.dll"))
        << copied.output;

    const Outcome changed = check();
    EXPECT_EQ(changed.status, 1) << changed.output;
    const std::string stamp = todaysStamp();
    const std::string registry = store("R" + stamp + ".CHK");
    // The check file doubles the backslashes of a key, as Wine's registry files do. The "\r\n"
    // straight after the bracket matters: a value line begins with the same key, so without it a
    // value line alone would satisfy the search.
    EXPECT_NE(registry.find(sj("追加 =") + "[HKEY_LOCAL_MACHINE\\\\Software\\\\TorumekTest]\r\n"), std::string::npos)
        << registry;
    EXPECT_NE(registry.find("[HKEY_LOCAL_MACHINE\\\\Software\\\\TorumekTest] \"Size\"=dword:00000010\r\n"),
              std::string::npos)
        << registry;
    const std::string files = store("L" + stamp + ".chk");
    // The check file says SYSTEM whether the file went to syswow64 or system32, so the expected
    // text does not depend on wow.
    EXPECT_NE(files.find(sj("追加 =") + "SYSTEM\\tmtest.dll"), std::string::npos) << files;
    // The report names both check files with their lines.
    EXPECT_NE(changed.output.find("R" + stamp + ".CHK\n"), std::string::npos) << changed.output;
    EXPECT_NE(changed.output.find("[HKEY_LOCAL_MACHINE\\Software\\TorumekTest] \"Installed\" = REG_SZ \"yes\""),
              std::string::npos)
        << changed.output;
    EXPECT_NE(changed.output.find("SYSTEM\\tmtest.dll"), std::string::npos) << changed.output;

    // Nothing done since: no change, and the prefix is found through
    // WINEPREFIX from a folder that lies in no drive.
    const Outcome again = check({{"WINEPREFIX", prefix_}}, dir_);
    // The check before this one reported the import and the copy and took them into its base,
    // which is why the same state now gives 0 and not 1.
    EXPECT_EQ(again.status, 0) << again.output;
}

TEST_F(RealWinePrefix, AWindowsSystemFolderIsTheSystemDirectory) {
    // The folder stays in the shared prefix. The test above expects its copy in syswow64 or
    // system32 to show as SYSTEM, so it has to run before this one.
    fs::create_directories(prefix_ + "/drive_c/windows/system");
    check();  // the lists now hold windows/system instead
    writeHostFile(dir_ + "/old16.dll", "MZ");
    const Outcome copied = wine({"cmd", "/c", "copy", onZ(dir_ + "/old16.dll"), "C:\\windows\\system\\"});
    ASSERT_TRUE(fs::exists(prefix_ + "/drive_c/windows/system/old16.dll")) << copied.output;
    const Outcome changed = check();
    EXPECT_EQ(changed.status, 1) << changed.output;
    const std::string list = store("NEW.LST");
    EXPECT_NE(list.find("SYSTEM\\old16.dll"), std::string::npos) << list;
    // The list is the place to look for what must be absent: a check file names changes only and
    // would lack an untouched kernel32.dll in any case. Its absence here shows that the files of
    // Wine's own system directory are no longer listed as SYSTEM.
    EXPECT_EQ(list.find("SYSTEM\\kernel32.dll"), std::string::npos) << list;
}

TEST_F(RealWinePrefix, AWineStartAloneAddsNoRegistryLine) {
    check();
    const Outcome started = wine({"cmd", "/c", "exit"});
    ASSERT_EQ(started.status, 0) << started.output;
    const Outcome again = check();
    // Only the registry stage is in question, so status 1 for some changed file is accepted as
    // well as 0.
    EXPECT_NE(again.status, 3) << again.output;
    // The report is searched and not the folder, because an earlier test of the same day may have
    // left a registry check file of this name there.
    EXPECT_EQ(again.output.find("R" + todaysStamp() + ".CHK"), std::string::npos) << again.output;
    EXPECT_NE(again.output.find("registry unchanged\n"), std::string::npos) << again.output;
}

TEST_F(RealWinePrefix, ARunningWineEndsTheRegistryStageUnlessTheCheckWaits) {
    check();
    // Eight pings go out about a second apart, which keeps cmd, and with it the wineserver, alive
    // for some seconds while the next check runs.
    const pid_t running = startWine({"cmd", "/c", "ping -n 8 127.0.0.1 >nul"});
    // The server is up once the prefix's server folder holds its lock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The loop ends when the server is up or after 60 seconds, and the assertion after it tells
    // the two apart. A check made too early would find no Wine running and miss the case.
    while (!wineServerRunning(prefix_) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(wineServerRunning(prefix_));
    const Outcome during = check();
    EXPECT_EQ(during.status, 3) << during.output;
    EXPECT_NE(
        during.output.find("torumek: checking the registry: " + prefix_ + "/system.reg: Wine runs on this prefix"),
        std::string::npos)
        << during.output;
    // The same check with --wait-wine outlasts the pings and then finishes the registry stage. It
    // goes through run() because check() takes no further options.
    const Outcome waited = run({torumekProgram(), "--root", prefix_, "--check", "--wait-wine", "120"}, {});
    EXPECT_NE(waited.status, 3) << waited.output;
    EXPECT_NE(waited.output.find("registry unchanged\n"), std::string::npos) << waited.output;
    int status = 0;
    ::waitpid(running, &status, 0);
    // The child has been reaped, but the server can outlive its last program for a moment. Waiting
    // for it leaves the next test a prefix with no Wine running and a saved registry.
    run({"wineserver", "-w"}, wineEnv());
}

// A string list with an empty string inside, as an installer may write it:
// `reg add` refuses one ("\\0\\0"), so the list comes by `reg import`.
TEST_F(RealWinePrefix, AStringListWithAnEmptyStringShowsEveryString) {
    const std::string value = "[HKEY_CURRENT_USER\\Software\\TorumekList] \"List\" = REG_MULTI_SZ ";
    check();
    const Outcome added = wine(
        {"reg", "add", "HKCU\\Software\\TorumekList", "/v", "List", "/t", "REG_MULTI_SZ", "/d", "one\\0two", "/f"});
    ASSERT_EQ(added.status, 0) << added.output;
    const Outcome first = check();
    EXPECT_EQ(first.status, 1) << first.output;
    EXPECT_NE(first.output.find(value + "[\"one\", \"two\"]\n"), std::string::npos) << first.output;

    // REGEDIT4's hex(7) is ANSI text: "one", "", then the next string.
    const auto import = [&](const std::string& third) {
        std::string hex = "6f,6e,65,00,00";
        for (const char c : third) {
            char byte[8];
            (void)std::snprintf(byte, sizeof byte, ",%02x", static_cast<unsigned char>(c));
            hex += byte;
        }
        writeHostFile(
            dir_ + "/list.reg",
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\TorumekList]\r\n\"List\"=hex(7):" + hex + ",00,00\r\n");
        return wine({"reg", "import", onZ(dir_ + "/list.reg")});
    };
    const Outcome imported = import("three");
    ASSERT_EQ(imported.status, 0) << imported.output;
    const Outcome second = check();
    EXPECT_EQ(second.status, 1) << second.output;
    EXPECT_NE(second.output.find(value + "[\"one\", \"\", \"three\"] (was REG_MULTI_SZ [\"one\", \"two\"])\n"),
              std::string::npos)
        << second.output;
    // A change after the empty string shows on both sides.
    ASSERT_EQ(import("four").status, 0);
    const Outcome third = check();
    EXPECT_EQ(third.status, 1) << third.output;
    EXPECT_NE(third.output.find(value + "[\"one\", \"\", \"four\"] (was REG_MULTI_SZ [\"one\", \"\", \"three\"])\n"),
              std::string::npos)
        << third.output;
}

// A 64-bit MSI package that wixl builds (a 32-bit one would write under
// Wow6432Node): a key of its own with three values, and
// a value under HKLM\Software\Wine, a key that has subkeys and no header.
constexpr const char* kPackage = R"(<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="TorumekMsi" Language="1033" Version="1.0.0" Manufacturer="Torumek Tests"
           UpgradeCode="6f1d1b52-3c7e-4a56-9d1e-5b0c2a7e4f10">
    <Package InstallerVersion="200" Compressed="yes" InstallScope="perMachine" Platform="x64"/>
    <Media Id="1" Cabinet="p.cab" EmbedCab="yes"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name="TorumekMsi">
          <Component Id="Main" Guid="0b8c7c3e-2d4f-4e8a-b7a1-3f6e9d2c5a81" Win64="yes">
            <File Id="readme" Source="readme.txt" KeyPath="yes"/>
            <RegistryKey Root="HKLM" Key="Software\TorumekMsi\Settings">
              <RegistryValue Name="Path" Type="string" Value="[INSTALLDIR]"/>
              <RegistryValue Name="Count" Type="integer" Value="7"/>
              <RegistryValue Name="Caf&#233;" Type="string" Value="caf&#233;"/>
            </RegistryKey>
            <RegistryValue Root="HKLM" Key="Software\Wine" Name="TorumekMsiMark" Type="string" Value="x"/>
          </Component>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="F" Level="1"><ComponentRef Id="Main"/></Feature>
  </Product>
</Wix>
)";

class RealWinePrefixWithMsi : public RealWinePrefix {
protected:
    void SetUp() override {
        RealWinePrefix::SetUp();
        // A skip or a fatal failure in the base SetUp() only returns from that function, so it has
        // to be asked for here before anything is built.
        if (IsSkipped() || HasFatalFailure()) return;
        if (!onPath("wixl")) GTEST_SKIP() << "wixl (Debian msitools) is not installed: the MSI tests are skipped";
        // The package is built once and then kept in dir_. Its Product Id "*" asks for a newly
        // made product code at each build, so an install and its removal must use the same file.
        if (!fs::exists(dir_ + "/p.msi")) {
            const std::string failure = fixtures::buildMsi(dir_, "p", kPackage, {{"readme.txt", "TorumekMsi\r\n"}});
            // buildMsi() gives back the text of what went wrong, and an empty string when the
            // package was built.
            ASSERT_TRUE(failure.empty()) << failure;
        }
    }

    // how is "/i" to install or "/x" to remove, and /qn keeps msiexec from showing windows. The
    // call goes through wine(), so the registry files are up to date when it returns.
    static Outcome msiexec(const std::string& how) { return wine({"msiexec", how, onZ(dir_ + "/p.msi"), "/qn"}); }
};

// Keys that Wine shows by header only while they have no subkeys are no
// key lines of their own, installed or removed.
TEST_F(RealWinePrefixWithMsi, InstallAndRemoveReportOnlyKeysThatCameOrWent) {
    check();
    ASSERT_EQ(msiexec("/i").status, 0);
    const Outcome installed = check();
    EXPECT_EQ(installed.status, 1) << installed.output;
    const std::vector<std::string> lines = registryLines(store("R" + todaysStamp() + ".CHK"));
    const std::string added = sj("追加 =");
    const std::string deleted = sj("削除 =");
    // Whole lines are compared, since the line of a key is also the beginning of the lines of its
    // values and a search for a part could not tell them apart.
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has(added + "[HKEY_LOCAL_MACHINE\\\\Software\\\\TorumekMsi]")) << installed.output;
    EXPECT_TRUE(has(added + "[HKEY_LOCAL_MACHINE\\\\Software\\\\TorumekMsi\\\\Settings]")) << installed.output;
    EXPECT_TRUE(has(added + "[HKEY_LOCAL_MACHINE\\\\Software\\\\Wine] \"TorumekMsiMark\"=\"x\"")) << installed.output;
    // A line that ends in "]" is about a key itself, while a value line goes on after the bracket,
    // as in [...Wine] "TorumekMsiMark"="x". Software\Wine was there before the install, so it may
    // show through its new value but not as an added key.
    for (const std::string& line : lines) {
        // The test of the beginning comes first, so back() is not reached for an empty line.
        EXPECT_FALSE(startsWith(line, deleted + "[") && line.back() == ']') << "a key deleted by an install: " << line;
        EXPECT_NE(line, added + "[HKEY_LOCAL_MACHINE\\\\Software\\\\Wine]");
    }
    // The report for a person: types by name, single backslashes, Wine's
    // escape of "é" decoded.
    EXPECT_NE(installed.output.find("[HKEY_LOCAL_MACHINE\\Software\\TorumekMsi\\Settings] \"Count\" = REG_DWORD "
                                    "0x00000007 (7)"),
              std::string::npos)
        << installed.output;
    EXPECT_NE(installed.output.find("\"Café\" = REG_SZ \"café\""), std::string::npos) << installed.output;

    ASSERT_EQ(msiexec("/x").status, 0);
    const Outcome removed = check();
    EXPECT_EQ(removed.status, 1) << removed.output;
    // This is the same file name as after the install. The loop below can pass only if the check
    // of the removal replaced the install's lines, among which were added keys.
    const std::vector<std::string> after = registryLines(store("R" + todaysStamp() + ".CHK"));
    EXPECT_NE(std::find(after.begin(), after.end(), deleted + "[HKEY_LOCAL_MACHINE\\\\Software\\\\TorumekMsi]"),
              after.end())
        << removed.output;
    for (const std::string& line : after)
        EXPECT_FALSE(startsWith(line, added + "[") && line.back() == ']') << "a key added by a removal: " << line;
}

TEST_F(RealWinePrefixWithMsi, TheUndoFilePutsTheBaseBack) {
    check();
    // Both texts are taken after the check and before the install, while no Wine runs, so they are
    // the state the undo file has to bring back.
    const std::string systemBefore = readHostFile(prefix_ + "/system.reg");
    const std::string userBefore = readHostFile(prefix_ + "/user.reg");
    ASSERT_EQ(msiexec("/i").status, 0);
    const Outcome installed = check();
    ASSERT_EQ(installed.status, 1) << installed.output;
    const std::string undo = "U" + todaysStamp() + ".REG";
    // The single quotes are part of the command in the report: they keep a shell from eating the
    // backslashes. The call below passes the path without them, since no shell reads it.
    const std::string command = "wine regedit /s 'C:\\WINDOWS\\TORUMEK\\" + undo + "'";
    EXPECT_NE(installed.output.find(command), std::string::npos) << installed.output;
    const Outcome applied = wine({"regedit", "/s", "C:\\WINDOWS\\TORUMEK\\" + undo});
    ASSERT_EQ(applied.status, 0) << applied.output;

    const std::vector<RegistryIgnoreRule> rules = shippedRegistryIgnoreRules();
    for (const auto& [before, file, hive] : {std::tuple{systemBefore, "system.reg", "HKEY_LOCAL_MACHINE"},
                                             {userBefore, "user.reg", "HKEY_CURRENT_USER"}}) {
        // The changes pass through three steps: the two texts are compared, what the shipped rules
        // ignore is taken out, and the rest is turned into report lines. An empty report means
        // that the undo file restored this hive, apart from what those rules cover.
        std::vector<RegistryChange> changes;
        compareRegistryChanges(before, readHostFile(prefix_ + "/" + file), changes);
        std::vector<size_t> counts;
        leaveOutIgnored(changes, hive, rules, counts);
        RegistryReport left;
        appendRegistryLines(changes, hive, left);
        EXPECT_TRUE(left.empty()) << file << ": " << ::testing::PrintToString(left.addedOrUpdated)
                                  << ::testing::PrintToString(left.deleted);
    }
    // The package's files are still there: take it off for the next test.
    msiexec("/i");
    // The undo file also took back what msiexec had recorded in the registry, so a removal alone
    // would not find the product. The install before it writes those records again.
    msiexec("/x");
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
    const std::optional<DroppedFile> file =
        droppedCheckLineFile(StorePaths('C'), sj("追加 =") + "BADPROG.EXE    2026/12/20 10:00:00");
    ASSERT_TRUE(file);
    EXPECT_EQ(openDroppedFile(platform, *file).outcome, DropOpening::Outcome::CannotOpen);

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
