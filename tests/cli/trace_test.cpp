// --trace run by the built program over a temp drive: what COMMAND changed, its exit status, the report
// file, the statuses of the trace itself, and that no base moves and the store stays free meanwhile.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli/program_run.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "support/temp_prefix.h"

namespace torumek {
namespace {

using fixtures::ProgramRun;
using fixtures::runTorumek;
using fixtures::TempDrive;

// LC_ALL asks for UTF-8 because the tests look for the Japanese tags in that encoding on standard
// output, while they match the report file in CP932 bytes.
const std::vector<std::string> kEnv{"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8", "HOME=/nonexistent"};

class TraceRun : public ::testing::Test {
protected:
    // Each file has a part in some test: OLD.DRV is there to be deleted and CONTROL.INI to have
    // one value replaced. TOOL.EXE makes the APPS folder exist, so that a command can later
    // redirect into it and show that an unwatched folder stays out of the report.
    void SetUp() override {
        drive_.write("WINDOWS/WIN.INI", "[windows]\r\nload=\r\n");
        drive_.write("WINDOWS/SYSTEM.INI", "[boot]\r\nshell=progman.exe\r\n");
        drive_.write("WINDOWS/CONTROL.INI", "[current]\r\ncolor schemes=Windows Default\r\n");
        drive_.write("WINDOWS/SYSTEM/OLD.DRV", "old");
        drive_.write("APPS/TOOL.EXE", "tool");
    }

    // The trace options come before "--" and the script after it as a single argument of sh -c, so
    // nothing in the script can be taken for an option of the program. The run starts in the
    // drive's root, which is why the scripts use relative paths such as WINDOWS/A.TXT.
    ProgramRun trace(const std::vector<std::string>& traceArgs, const std::string& script) {
        std::vector<std::string> args{"--root", drive_.root(), "--trace"};
        args.insert(args.end(), traceArgs.begin(), traceArgs.end());
        args.insert(args.end(), {"--", "sh", "-c", script});
        return runTorumek(args, kEnv, drive_.root());
    }

    // A directory iterator gives names in no set order; the set sorts them, and
    // WritesItsOwnReportFileAndMovesNoBase relies on that to tell the first trace's file from the
    // second's.
    std::set<std::string> storeNames() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(drive_.host("WINDOWS/TORUMEK")))
            names.insert(e.path().filename().string());
        return names;
    }

    TempDrive drive_;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(TraceRun, ReportsFilesAndIniLinesOfTheWatchedFoldersWithTheCommandsStatus) {
    // The script ends with 7 to keep two statuses apart: the command's own is only quoted in the
    // report, while the program ends with 1 because something changed. CONTROL.INI keeps its
    // section and key, so the new value is expected as an update and the old one as a deletion.
    const ProgramRun r = trace({},
                               "echo new > WINDOWS/SYSTEM/NEW.DRV; rm WINDOWS/SYSTEM/OLD.DRV; "
                               "printf '[current]\\r\\ncolor schemes=Ocean\\r\\n' > WINDOWS/CONTROL.INI; "
                               "echo x > APPS/MORE.EXE; exit 7");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(has(r.out, "command exit status: 7")) << r.out;
    EXPECT_TRUE(has(r.out, "追加 =" + drive_.host("WINDOWS/SYSTEM/NEW.DRV"))) << r.out;
    EXPECT_TRUE(has(r.out, "削除 =" + drive_.host("WINDOWS/SYSTEM/OLD.DRV"))) << r.out;
    EXPECT_TRUE(has(r.out, "INI file " + drive_.host("WINDOWS/CONTROL.INI"))) << r.out;
    EXPECT_TRUE(has(r.out, "  [current] 更新 =color schemes=Ocean\n")) << r.out;
    EXPECT_TRUE(has(r.out, "  [current] 削除 =color schemes=Windows Default\n")) << r.out;
    // Off a Wine prefix the default is what the change check watches.
    EXPECT_FALSE(has(r.out, "=" + drive_.host("APPS/MORE.EXE"))) << r.out;
    EXPECT_TRUE(has(r.out, "(watched folders)")) << r.out;
}

// An installer's usual edit, a blank line and its section at the end, shows
// with the section's lines, not as a file without lines.
TEST_F(TraceRun, ASectionAfterABlankLineShowsItsLines) {
    const ProgramRun r = trace({}, "printf '\\r\\n[TmApp]\\r\\nEnabled=1\\r\\n' >> WINDOWS/WIN.INI");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(
        has(r.out, "INI file " + drive_.host("WINDOWS/WIN.INI") + "\n  追加 =[TmApp]\n  [TmApp] 追加 =Enabled=1\n"))
        << r.out;
}

TEST_F(TraceRun, WholeDriveSeesEveryFolderButTheStore) {
    // NOTE.TXT is written by the command itself, so the test shows that the store is left out even
    // for files the program did not make, and even when the whole drive is compared.
    const ProgramRun r = trace({"--whole-drive"},
                               "mkdir -p 'Program Files/App'; echo a > 'Program Files/App/a.dll';"
                               "echo t > WINDOWS/TORUMEK/NOTE.TXT");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(has(r.out, "追加 =" + drive_.host("Program Files/App/a.dll"))) << r.out;
    EXPECT_FALSE(has(r.out, "=" + drive_.host("WINDOWS/TORUMEK/NOTE.TXT"))) << r.out;
}

TEST_F(TraceRun, WritesItsOwnReportFileAndMovesNoBase) {
    ASSERT_EQ(runTorumek({"--root", drive_.root(), "--check"}, kEnv).status, 0);
    const std::set<std::string> before = storeNames();
    const std::string dateFile = drive_.readStore("DATE.DAT");

    const std::string winIni = drive_.read("WINDOWS/WIN.INI");
    const ProgramRun first = trace({}, "echo 1 >> WINDOWS/WIN.INI");
    const std::string winIniAfter = drive_.read("WINDOWS/WIN.INI");
    const ProgramRun second = trace({}, "true");
    EXPECT_EQ(first.status, 1) << first.err;
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(has(second.out, "no change")) << second.out;

    // Each report file, and beside the first the copies of the INI file it saw change, from before and after.
    std::set<std::string> added;
    for (const std::string& name : storeNames())
        if (!before.count(name)) added.insert(name);
    ASSERT_EQ(added.size(), 4u) << ::testing::PrintToString(added);
    const std::string stem = added.begin()->substr(0, 7);
    EXPECT_EQ(stem.substr(0, 1), "T");
    EXPECT_EQ(added, (std::set<std::string>{stem + "A.A00", stem + "A.B00", stem + "A.CHK", stem + "B.CHK"}));
    const std::string firstFile = stem + "A.CHK";
    EXPECT_EQ(drive_.readStore(stem + "A.B00"), winIni);
    EXPECT_EQ(drive_.readStore(stem + "A.A00"), winIniAfter);
    EXPECT_NE(winIni, winIniAfter);
    EXPECT_TRUE(has(first.out, "trace file " + drive_.host("WINDOWS/TORUMEK/" + firstFile))) << first.out;
    const std::string kept = drive_.readStore(firstFile);
    EXPECT_TRUE(has(kept, "command exit status: 0\r\n")) << kept;
    EXPECT_TRUE(has(kept, "[windows] \x92\xc7\x89\xc1 =1\r\n")) << kept;  // "追加 =" in CP932
    EXPECT_EQ(drive_.readStore("DATE.DAT"), dateFile);
    // The next check still reports the change against the old base.
    EXPECT_EQ(runTorumek({"--root", drive_.root(), "--check"}, kEnv).status, 1);
}

TEST_F(TraceRun, LeavesTheStoreFreeWhileTheCommandRuns) {
    // A check inside the command needs the lock: it would wait 30 s and exit 3 if the trace held it, and
    // its clean-up of temporary files must not take the trace's first snapshot.
    const std::string check = std::string(TORUMEK_PROGRAM) + " --root " + drive_.root() + " --check --quiet";
    // The inner check's status goes to a file outside the drive, so it cannot appear as a change.
    // N.DRV is written only after that check has finished, so reporting it needs a first snapshot
    // that survived the check.
    const ProgramRun r = trace({}, check + "; echo $? > ../check-status; echo n > WINDOWS/SYSTEM/N.DRV");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(fixtures::readHostFile(drive_.root() + "/../check-status"), "0\n");
    EXPECT_TRUE(has(r.out, "追加 =" + drive_.host("WINDOWS/SYSTEM/N.DRV"))) << r.out;
    std::filesystem::remove(drive_.root() + "/../check-status");
}

TEST_F(TraceRun, ANameWithALineEndStaysOnItsLineInTheReportFile) {
    // The \n becomes a real line feed in the file name. Command substitution drops line ends only
    // at the end of its text, and the double quotes keep the rest together as one name.
    const ProgramRun r = trace({}, "printf x > \"$(printf 'WINDOWS/A\\n\\x8d\\xed\\x8f\\x9c =WIN.INI')\"");
    EXPECT_EQ(r.status, 1) << r.err;
    // Only one trace has run, so at most one file starting with T is expected. If none were found,
    // kept would stay empty and the search for the deleted tag would pass for nothing; the
    // expectation on /0A catches that case.
    std::string kept;
    for (const auto& e : std::filesystem::directory_iterator(drive_.host("WINDOWS/TORUMEK")))
        if (e.path().filename().string()[0] == 'T') kept = fixtures::readHostFile(e.path().string());
    EXPECT_NE(kept.find("/WINDOWS/A/0A"), std::string::npos) << kept;
    // No line of the file begins with the deleted tag ("削除 =" in CP932) a drag could act on.
    EXPECT_EQ(kept.find("\n\x8d\xed\x8f\x9c ="), std::string::npos) << kept;
}

TEST_F(TraceRun, ReadsNoIniFileThroughALinkAndWaitsOnNoFifo) {
    // The target lies outside the drive and the command changes its password line, so a trace that
    // followed LINK.INI would have a difference to report.
    const std::string outside = drive_.root() + "-outside.ini";
    fixtures::writeHostFile(outside, "[secret]\r\npassword=old\r\n");
    ASSERT_EQ(::symlink(outside.c_str(), drive_.host("WINDOWS/LINK.INI").c_str()), 0);
    // Opening a FIFO for reading blocks until a writer comes, and none does here: a trace that
    // opened PIPE.INI in the usual way would hang the test.
    ASSERT_EQ(::mkfifo(drive_.host("WINDOWS/PIPE.INI").c_str(), 0600), 0);
    const ProgramRun r =
        trace({}, "printf '[secret]\\r\\npassword=new\\r\\n' > " + outside + "; echo n > WINDOWS/SYSTEM/N.DRV");
    std::filesystem::remove(outside);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(has(r.out, "追加 =" + drive_.host("WINDOWS/SYSTEM/N.DRV"))) << r.out;
    EXPECT_FALSE(has(r.out, "=password=")) << r.out;
    EXPECT_FALSE(has(r.out, "INI file " + drive_.host("WINDOWS/LINK.INI"))) << r.out;
}

TEST_F(TraceRun, CtrlCGoesToTheCommandAndTheSecondSnapshotIsStillTaken) {
    // A.TXT is written before the signals so that the second snapshot has something to find. $PPID
    // is the shell's parent, the tracing program, which must outlive the interrupt; $$ is the
    // shell itself, which dies of it before reaching the sleep.
    const ProgramRun r = trace({}, "echo x > WINDOWS/A.TXT; kill -INT $PPID; kill -INT $$; sleep 5");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(has(r.out, "command ended by signal 2")) << r.out;
    EXPECT_TRUE(has(r.out, "追加 =" + drive_.host("WINDOWS/A.TXT"))) << r.out;
}

// Nothing the caller left open reaches what the trace starts, COMMAND or the wineserver wait (a stand-in
// here, first on PATH): only standard input, output and error, and a shell's own script.
TEST(TraceDescriptors, NoneButTheStandardOnesReachWhatTheTraceStarts) {
    fixtures::TempPrefix prefix;
    const std::string bin = prefix.host("bin");
    fixtures::writeHostFile(bin + "/wineserver", "#!/bin/sh\nls /proc/$$/fd >> \"$WINEPREFIX/server-fds\"\n");
    ASSERT_EQ(::chmod((bin + "/wineserver").c_str(), 0755), 0);
    const std::string held = prefix.host("held.txt");
    fixtures::writeHostFile(held, "held open\n");
    // The caller's shell opens the file on 7 and leaves it open for the trace, as `exec 7<FILE` does.
    const ProgramRun r = fixtures::runProgram(
        {"sh", "-c", "exec 7<\"$0\"; exec \"$1\" --root \"$2\" --trace -- sh -c \"$3\" \"$2\"", held, TORUMEK_PROGRAM,
         prefix.prefix(), "ls /proc/self/fd > \"$0\"/command-fds; head -c 9 <&7 >> \"$0\"/command-fds 2>/dev/null"},
        {"PATH=" + bin + ":/usr/bin:/bin", "LC_ALL=C.UTF-8", "HOME=/nonexistent"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // Standard input, output and error, and ls's own listing of the folder.
    EXPECT_EQ(fixtures::outputLines(prefix.read("command-fds")), (std::vector<std::string>{"0", "1", "2", "3"}));
    // Once before COMMAND and once after; the stand-in's shell holds its script beside the three.
    const std::vector<std::string> server = fixtures::outputLines(prefix.read("server-fds"));
    EXPECT_EQ(std::count(server.begin(), server.end(), "0"), 2) << prefix.read("server-fds");
    EXPECT_EQ(std::count(server.begin(), server.end(), "7"), 0) << prefix.read("server-fds");
}

// The args follow --root and the drive; err is a part of standard error, not the whole of it.
struct StatusRow {
    const char* label;
    std::vector<std::string> args;
    int status;
    const char* err;
};

class TraceStatus : public ::testing::TestWithParam<StatusRow> {};

TEST_P(TraceStatus, SaysWhyItCouldNotStart) {
    TempDrive drive;
    std::vector<std::string> args{"--root", drive.root()};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ProgramRun r = runTorumek(args, kEnv, drive.root());
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_TRUE(has(r.err, GetParam().err)) << r.err;
    // Standard output must stay empty, so a script reading it never gets half a report when the
    // trace could not start.
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    TraceRun, TraceStatus,
    ::testing::Values(
        StatusRow{"command not found",
                  {"--trace", "--", "no-such-command-here"},
                  2,
                  "torumek: no-such-command-here: command not found"},
        StatusRow{"no command", {"--trace"}, 2, "torumek: --trace needs a COMMAND to run"},
        StatusRow{"both scopes",
                  {"--trace", "--watched", "--whole-drive", "true"},
                  2,
                  "--whole-drive and --watched cannot be combined"},
        StatusRow{"scope without trace", {"--check", "--watched"}, 2, "torumek: --watched goes with --trace"},
        StatusRow{"trace and check", {"--check", "--trace", "true"}, 2, "--check and --trace cannot be combined"}),
    fixtures::rowLabel<StatusRow>);

TEST(TraceOptions, EverythingFromCommandOnIsTheCommands) {
    TempDrive drive;
    // Without "--", the first word that is no option, sh, begins the command. After sh -c and its
    // script the next two words become $0 and $1, so echo shows whether --help and --json reached
    // the shell.
    const ProgramRun r = runTorumek(
        {"--root", drive.root(), "--trace", "sh", "-c", "echo \"$0 $1\"", "--help", "--json"}, kEnv, drive.root());
    EXPECT_EQ(r.status, 0) << r.err;
    // The 14 characters are --help, a space, --json and the line feed; the command's output comes
    // before the report.
    EXPECT_EQ(r.out.substr(0, 14), "--help --json\n") << r.out;
}

}  // namespace
}  // namespace torumek
