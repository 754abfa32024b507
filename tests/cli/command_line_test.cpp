// The command as scripts and cron use it: a table of runs over small drives,
// each with its exit status and a line it must print.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "backup/startup_backups.h"
#include "cli/program_run.h"
#include "support/table_rows.h"
#include "support/temp_dir.h"
#include "support/temp_drive.h"
#include "watch/change_check.h"

namespace torumek {
namespace {

using fixtures::crlf;
using fixtures::outputLines;
using fixtures::ProgramRun;
using fixtures::runTorumek;
using fixtures::TempDrive;

// Names neither DISPLAY nor WAYLAND_DISPLAY, which the NoDisplayForTheWindow row depends on. Tests
// that need HOME, WINEPREFIX, DISPLAY or XDG_CONFIG_HOME copy this list and append to the copy.
const std::vector<std::string> kPlainEnv{"PATH=/usr/bin:/bin", "TZ=UTC"};

// A drive whose bases were made on 2001-01-01, so that any real today
// compares against them.
struct CliDrive : TempDrive {
    // Writes the live files but no bases, so a row without a prepare step sees a first run.
    // "load=" stands in two sections on purpose: a changed "load=" line can then be placed right
    // only by looking at the whole file, not at the line alone.
    CliDrive() {
        write("WINDOWS/WIN.INI", crlf({"[windows]", "load=", "[Desktop]", "load="}));
        write("WINDOWS/SYSTEM.INI", crlf({"[boot]", "shell=progman.exe"}));
        write("WINDOWS/SYSTEM/VGA.DRV", "MZ");
    }
    // Runs the check inside the test process, where the drive's own clock can be set; the program
    // started later by runTorumek goes by the real date. The bases therefore get names such as
    // 010101.LST, which rows below spell out.
    void makeBases() {
        clock().set(LocalDate{2001, 1, 1});
        ChangeCheck(ui(), platform(), CheckMode::OnDemand);
    }
};

enum class Stream { Out, Err };

// One row of the run table. A fresh drive is prepared, the program is run on it, and both its
// status and one line of the chosen stream are checked.
struct CliCase {
    const char* name;
    // May be null: the drive then keeps its live files and has no bases yet.
    std::function<void(CliDrive&)> prepare;
    std::vector<std::string> args;  // "{root}" stands for the drive's root
    // In these rows 0 is a run without changes, 1 a run that found some, 2 a command line, drive
    // or display that was refused, and 3 a run that failed on the way.
    int status;
    Stream stream;
    std::string line;  // a line of that stream starts with this ("{root}" as above)
};

// Searches again from the start after each replacement, so the root itself must not contain
// "{root}" or the loop would not end. With the root /tmp/d, "{root}/nowhere" becomes
// "/tmp/d/nowhere"; the 6 is the length of the placeholder.
std::string withRoot(std::string s, const std::string& root) {
    for (std::size_t at = s.find("{root}"); at != std::string::npos; at = s.find("{root}")) s.replace(at, 6, root);
    return s;
}

// compare() clamps its count to the line's length, so a line shorter than `start` is simply
// unequal and needs no check of its own.
bool hasLineStartingWith(const std::string& text, const std::string& start) {
    for (const std::string& line : outputLines(text))
        if (line.compare(0, start.size(), start) == 0) return true;
    return false;
}

// Two starts: the store copies of the three live files exist.
void runStartupForTest(CliDrive& d) {
    runStartupBackups(d.platform());
    runStartupBackups(d.platform());
}

// Plain function around the member, so that rows can name it as their prepare step.
void bases(CliDrive& d) { d.makeBases(); }
// Gives the check one difference of each kind. The edited "load=" under [Desktop] yields an added
// and a deleted INI line, while the one under [windows] stays as it was; NEW.DRV yields an added
// line in the file list.
void changes(CliDrive& d) {
    d.makeBases();
    d.write("WINDOWS/WIN.INI", crlf({"[windows]", "load=", "[Desktop]", "load=x.exe"}));
    d.write("WINDOWS/SYSTEM/NEW.DRV", "MZ");
}

class CommandLineRuns : public ::testing::TestWithParam<CliCase> {};

TEST_P(CommandLineRuns, ExitWithTheirStatusAndSayWhy) {
    const CliCase& c = GetParam();
    CliDrive d;
    // Calling an empty std::function would throw, and rows that want an untouched drive leave it
    // null.
    if (c.prepare) c.prepare(d);
    std::vector<std::string> args;
    // The root is known only now, since the drive is made per row while the table is built once;
    // hence the placeholder in the arguments and in the expected line.
    for (const std::string& a : c.args) args.push_back(withRoot(a, d.root()));
    const ProgramRun run = runTorumek(args, kPlainEnv);
    const std::string& stream = c.stream == Stream::Out ? run.out : run.err;
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_TRUE(hasLineStartingWith(stream, withRoot(c.line, d.root())))
        << "wanted a line starting with: " << withRoot(c.line, d.root()) << "\nstdout:\n"
        << run.out << "stderr:\n"
        << run.err;
    // A run that could not go to its end says so in one line.
    if (c.status == 3) {
        EXPECT_EQ(outputLines(run.err).size(), 1u) << run.err;
    }
    // Status 0 and 1 both mean that the run reached its end, so nothing may appear on standard
    // error, not even a warning beside a correct report.
    if (c.status <= 1) {
        EXPECT_EQ(run.err, "");
    }
}

// Rows are independent of each other: each gets its own CliDrive. Where a row edits the store, it
// calls makeBases or changes first, because those create the files that it then replaces, removes
// or makes read-only.
const CliCase kRuns[] = {
    {"NoChange", bases, {"--root", "{root}", "--check"}, 0, Stream::Out, "WIN.INIに変更はありませんでした。"},
    {"ChangedIniNamesTheSection",
     changes,
     {"--root", "{root}", "--check"},
     1,
     Stream::Out,
     "  [Desktop] 追加 =load=x.exe"},
    {"DeletedIniLineNamesItsSection",
     changes,
     {"--root", "{root}", "--check"},
     1,
     Stream::Out,
     "  [Desktop] 削除 =load="},
    {"SameDayChangePlacesDeletedLines",
     [](CliDrive& d) {
         // Here the program itself makes the bases, so they carry today's date and not that of
         // makeBases. The edit that follows is thus compared within the same day, and the deleted
         // line must still find its section.
         runTorumek({"--root", d.root(), "--check"}, kPlainEnv);
         d.write("WINDOWS/WIN.INI", crlf({"[windows]", "load=", "[Desktop]", "load=x.exe"}));
     },
     {"--root", "{root}", "--check"},
     1,
     Stream::Out,
     "  [Desktop] 削除 =load="},
    {"ChangedFilesListTheCheckFile",
     changes,
     {"--root", "{root}", "--check"},
     1,
     Stream::Out,
     "check file {root}/WINDOWS/TORUMEK/L"},
    {"ChangedFileListLine", changes, {"--root", "{root}", "--check"}, 1, Stream::Out, "  追加 =SYSTEM\\NEW.DRV "},
    {"FirstRunMadeTheBases", nullptr, {"--root", "{root}", "--check"}, 0, Stream::Out, "made the comparison bases of "},
    {"IniPastCapacitySaysItWasComparedByKey",
     [](CliDrive& d) {
         d.makeBases();
         // 1500 new keys, key0 to key1499, are more than the line comparison takes, so the run has
         // to fall back to comparing by section and key. It still counts as a run with changes,
         // status 1.
         std::string many;
         for (int i = 0; i < 1500; ++i) many += "key" + std::to_string(i) + "=x\r\n";
         d.write("WINDOWS/WIN.INI", many + crlf({"[windows]", "load="}));
     },
     {"--root", "{root}", "--check"},
     1,
     Stream::Out,
     "INI files compared by section and key: more changes than the line comparison holds"},
    {"FileListsPastCapacitySayTheyWereComparedByName",
     [](CliDrive& d) {
         d.makeBases();
         // The same overflow for the file lists: F0.DLL to F1499.DLL are new, and the fallback
         // here goes by file name. Empty files are enough, as the names alone make the
         // differences.
         for (int i = 0; i < 1500; ++i) d.write("WINDOWS/SYSTEM/F" + std::to_string(i) + ".DLL", "");
     },
     {"--root", "{root}", "--check"},
     1,
     Stream::Out,
     "file lists compared by file name: more changes than the line comparison holds"},
    {"BaseThatCannotBeOpenedIsNamed",
     [](CliDrive& d) {
         d.makeBases();
         // A directory under the base's name makes the path exist and yet be no regular file.
         // Unlike taking away read permission, this also fails when the tests run as root.
         d.remove("WINDOWS/TORUMEK/010101.LST");
         d.mkdir("WINDOWS/TORUMEK/010101.LST");
     },
     {"--root", "{root}", "--check"},
     3,
     Stream::Err,
     "torumek: opening the comparison base: {root}/WINDOWS/TORUMEK/010101.LST: not a regular file"},
    {"UnreadableStore",
     [](CliDrive& d) {
         d.makeBases();
         // Same trick as for the base, applied to the date file; the expected line names the step
         // that failed and the path.
         d.remove("WINDOWS/TORUMEK/date.dat");
         d.mkdir("WINDOWS/TORUMEK/date.dat");
     },
     {"--root", "{root}", "--check", "--no-dirs"},
     3,
     Stream::Err,
     "torumek: reading the date file: {root}/WINDOWS/TORUMEK/date.dat"},
    {"UnwritableStore",
     [](CliDrive& d) {
         changes(d);
         // Must come last: changes() makes the bases and with them the date file. The run then
         // meets the obstacle when it rewrites that file, which is the step named in the expected
         // line.
         d.setReadOnly("WINDOWS/TORUMEK/date.dat");
     },
     {"--root", "{root}", "--check"},
     3,
     Stream::Err,
     "torumek: rewriting the date file: {root}/WINDOWS/TORUMEK/date.dat: read-only"},
    {"NoLiveWinIni",
     [](CliDrive& d) {
         d.makeBases();
         // Removed after the bases exist. A missing WIN.INI ends the run with status 3; it is not
         // reported as a file whose lines were all deleted.
         d.remove("WINDOWS/WIN.INI");
     },
     {"--root", "{root}", "--check"},
     3,
     Stream::Err,
     "torumek: copying WIN.INI into the store: "},
    {"TwoModes",
     bases,
     {"--root", "{root}", "--check", "--startup"},
     2,
     Stream::Err,
     "torumek: --check and --startup cannot be combined"},
    {"RootWithEquals", bases, {"--root={root}", "--check"}, 0, Stream::Out, "SYSTEM.INIに変更はありませんでした。"},
    {"ShortenedOptions",
     bases,
     {"--ro={root}", "--che", "--no-d"},
     0,
     Stream::Out,
     "SYSTEM.INIに変更はありませんでした。"},
    {"EmptyRoot", bases, {"--root=", "--check"}, 2, Stream::Err, "torumek: option '--root' needs a directory name"},
    // Off a prefix there is no wineserver to wait for.
    {"WaitWineOnADosDrive",
     bases,
     {"--root", "{root}", "--check", "--wait-wine", "5"},
     0,
     Stream::Out,
     "SYSTEM.INIに変更はありませんでした。"},
    {"WaitWineWithoutSeconds",
     bases,
     {"--root", "{root}", "--check", "--wait-wine=5s"},
     2,
     Stream::Err,
     "torumek: option '--wait-wine' needs a number of seconds from 0 to 86400"},
    {"WaitWineWithTheWindow",
     bases,
     {"--root", "{root}", "--wait-wine=5"},
     2,
     Stream::Err,
     "torumek: --wait-wine goes with --check or --startup"},
    {"DoubleDashEndsTheOptions",
     bases,
     {"--root", "{root}", "--check", "--"},
     0,
     Stream::Out,
     "WIN.INIに変更はありませんでした。"},
    {"NothingAfterDoubleDashIsAnOption",
     bases,
     {"--root", "{root}", "--", "--check"},
     2,
     Stream::Err,
     "torumek: unexpected argument '--check'"},
    {"SecondRoot",
     bases,
     {"--root", "{root}", "--root", "{root}", "--check"},
     2,
     Stream::Err,
     "torumek: option '--root' given twice"},
    {"RootThatIsAFile",
     bases,
     {"--root", "{root}/WINDOWS/WIN.INI", "--check"},
     2,
     Stream::Err,
     "torumek: drive root {root}/WINDOWS/WIN.INI: not a directory"},
    {"RootThatIsMissing",
     bases,
     {"--root", "{root}/nowhere", "--check"},
     2,
     Stream::Err,
     "torumek: drive root {root}/nowhere: not found"},
    {"NoStore",
     [](CliDrive& d) { d.remove("WINDOWS/TORUMEK"); },
     {"--root", "{root}", "--check"},
     2,
     Stream::Err,
     "torumek: store directory not found: {root}/WINDOWS/TORUMEK (create it, in any letter case,"},
    {"AsRootTakesNoArgument",
     bases,
     {"--root", "{root}", "--as-root=yes", "--check"},
     2,
     Stream::Err,
     "torumek: option '--as-root' doesn't allow an argument"},
    {"UnknownOption", bases, {"--check", "--bogus"}, 2, Stream::Err, "Try 'torumek --help' for more information."},
    {"UnknownOptionWithAnEscapeIsShownEscaped",
     bases,
     {"--check", "--bo\x1b]0;x\x07gus"},
     2,
     Stream::Err,
     "torumek: unrecognized option '--bo\\x1b]0;x\\x07gus'"},
    {"HelpWinsAfterAnUnknownOption", nullptr, {"--bogus", "--help"}, 0, Stream::Out, "Usage: torumek"},
    {"HelpWinsOverAMode", nullptr, {"--check", "--startup", "-h"}, 0, Stream::Out, "Exit status:"},
    {"Version", nullptr, {"--root", "{root}", "--check", "--version"}, 0, Stream::Out, "torumek 1.6"},
    {"QuietChangeStillReports",
     changes,
     {"--root", "{root}", "--check", "--quiet"},
     1,
     Stream::Out,
     "check file {root}/WINDOWS/TORUMEK/W"},
    {"QuietFailureStillSaysWhy",
     [](CliDrive& d) {
         changes(d);
         // --quiet holds back what is normal, not the reason for a failure: the message is still
         // expected on standard error.
         d.setReadOnly("WINDOWS/TORUMEK/date.dat");
     },
     {"--root", "{root}", "--check", "--quiet"},
     3,
     Stream::Err,
     "torumek: rewriting the date file: "},
    {"StartupListsItsDatedCopies",
     [](CliDrive& d) {
         // The three files have to exist before the two starts, so that these copy them.
         // CONFIG.SYS is changed afterwards, and the start made by the program is the one that
         // finds a difference and returns 1.
         d.write("AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
         d.write("CONFIG.SYS", "FILES=30\r\n");
         d.write("WINDOWS/reg.dat", "SHCC3.10");
         runStartupForTest(d);
         d.write("CONFIG.SYS", "FILES=40\r\nBUFFERS=9\r\n");
     },
     {"--root", "{root}", "--startup"},
     1,
     Stream::Out,
     "dated copy {root}/WINDOWS/TORUMEK/"},
    {"KeepDaysRemovesOldFilesTheDateFileDoesNotName",
     [](CliDrive& d) {
         d.makeBases();
         // Both 010101.LST and 010102.LST are far older than 30 days, but the date file names the
         // first as a base. The expected line therefore counts one removed file, 010102.LST, and
         // the status stays 0 because a removal is no change on the drive.
         d.writeStore("010102.LST", "x\r\n");
     },
     {"--root", "{root}", "--check", "--keep-days=30"},
     0,
     Stream::Out,
     "removed 1 old store file from {root}/WINDOWS/TORUMEK: 010102.LST"},
    {"KeepDaysNeedsANumber",
     bases,
     {"--root", "{root}", "--check", "--keep-days", "30d"},
     2,
     Stream::Err,
     "torumek: option '--keep-days' needs a number of days from 0 to 36500, not '30d'"},
    {"KeepDaysGoesWithARun",
     bases,
     {"--root", "{root}", "--keep-days=3"},
     2,
     Stream::Err,
     "torumek: --keep-days goes with --check or --startup"},
    {"NoDisplayForTheWindow",
     bases,
     {"--root", "{root}"},
     2,
     Stream::Err,
     "torumek: no display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
};

INSTANTIATE_TEST_SUITE_P(Table, CommandLineRuns, ::testing::ValuesIn(kRuns), torumek::fixtures::rowName);

// Outside every drive, a WINEPREFIX that names no prefix stops every mode
// with one line, even though ~/.wine holds a drive and its store.
class BrokenWinePrefix : public ::testing::TestWithParam<std::vector<std::string>> {};

// Sets a trap: the home directory holds a store that would do, while WINEPREFIX points to a path
// that does not exist. The run must stop at the bad prefix and not go on to the store at home.
TEST_P(BrokenWinePrefix, IsOneLineAndStatusTwoNeverHome) {
    const fixtures::TempDir dir;
    const std::filesystem::path store = dir.path() / "home/.wine/drive_c/windows/torumek";
    std::filesystem::create_directories(store);
    std::filesystem::create_directories(dir.path() / "elsewhere");
    // Left uncreated, which is what brings about "not found" in the expected line.
    const std::string prefix = (dir.path() / "gone").string();
    std::vector<std::string> env = kPlainEnv;
    env.push_back("HOME=" + (dir.path() / "home").string());
    env.push_back("WINEPREFIX=" + prefix);
    // Started in "elsewhere", so that the current directory does not lead to a drive either.
    const ProgramRun run = runTorumek(GetParam(), env, (dir.path() / "elsewhere").string());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(outputLines(run.err),
              std::vector<std::string>{"torumek: WINEPREFIX " + prefix + " names no Wine prefix: not found"});
    // A run that had fallen back to the home prefix would have left its bases here.
    EXPECT_TRUE(std::filesystem::is_empty(store));
}

// The trace row carries a harmless command, "true", because that mode takes a program to run after
// the "--".
INSTANTIATE_TEST_SUITE_P(Modes, BrokenWinePrefix,
                         ::testing::Values(std::vector<std::string>{"--check"}, std::vector<std::string>{"--startup"},
                                           std::vector<std::string>{"--trace", "--", "true"}));

// A DISPLAY that names no server: one line and status 2, as for no display,
// never Qt's own lines and an abort.
TEST(WindowMode, ADisplayThatCannotBeOpenedIsOneLineAndStatusTwo) {
    CliDrive d;
    d.makeBases();
    // Looks for a display number that nobody serves. A local X server has a socket named X plus
    // its number in this directory, so counting up from 1234 ends at the first number without one.
    int n = 1234;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
    std::vector<std::string> env = kPlainEnv;
    env.push_back("DISPLAY=:" + std::to_string(n));
    const ProgramRun run = runTorumek({"--root", d.root()}, env);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Compared as a whole list, so an extra line from the toolkit would fail the test as surely as
    // a wrong text.
    EXPECT_EQ(outputLines(run.err), std::vector<std::string>{"torumek: cannot open the display DISPLAY=:" +
                                                             std::to_string(n) + " (--check and --startup need none)"});
}

TEST(QuietRuns, PrintNothingWhenNothingChanged) {
    CliDrive d;
    // Without bases this would be a first run, which has the making of them to tell; the test is
    // about a run with nothing to tell.
    d.makeBases();
    const ProgramRun run = runTorumek({"--root", d.root(), "--check", "--quiet"}, kPlainEnv);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

// What the retention setting removed is one line, also under --quiet, and a
// member of --json; a check file and its undo file go together.
struct RemovedCase {
    const char* name;
    // Whether three old store files are planted before the run. Without them there is nothing to
    // remove, since the bases stay although they are just as old.
    bool oldFiles;
    std::vector<std::string> args;
    std::string out;                     // "{root}" as above
    // Whole wants the output to equal `out`, Part wants `out` somewhere in it, and Absent wants it
    // nowhere.
    enum { Whole, Part, Absent } match;  // how standard output holds it
};

class RetentionReport : public ::testing::TestWithParam<RemovedCase> {};

TEST_P(RetentionReport, SaysWhatWasRemoved) {
    const RemovedCase& c = GetParam();
    CliDrive d;
    d.makeBases();
    // Written after makeBases, so the check that makes the bases does not see them.
    if (c.oldFiles)
        for (const char* name : {"010102.LST", "R010102.CHK", "U010102.REG"}) d.writeStore(name, "x\r\n");
    std::vector<std::string> args{"--root", d.root(), "--check", "--keep-days=30"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = runTorumek(args, kPlainEnv);
    // Removing old files does not count as a change, so the status is that of an unchanged drive.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string wanted = withRoot(c.out, d.root());
    if (c.match == RemovedCase::Whole) {
        EXPECT_EQ(run.out, wanted);
    } else {
        // Both sides are booleans: Part expects the text to be found, Absent expects it not to be.
        // One comparison serves both.
        EXPECT_EQ(run.out.find(wanted) != std::string::npos, c.match == RemovedCase::Part) << run.out;
    }
    // Holds for rows without planted files too, where the names were not there to begin with.
    for (const char* name : {"010102.LST", "R010102.CHK", "U010102.REG"}) EXPECT_FALSE(d.storeHas(name)) << name;
}

const std::string kRemovedLine =
    "removed 3 old store files from {root}/WINDOWS/TORUMEK: 010102.LST R010102.CHK U010102.REG";

// The "。\n" that leads the Report row ties the removal line to the place right after a result
// sentence. The quiet rows match as a whole, so nothing may stand beside the line, and with
// nothing removed the output is empty. In JSON the member is left out then, not written as an
// empty list.
INSTANTIATE_TEST_SUITE_P(
    Retention, RetentionReport,
    ::testing::Values(RemovedCase{"Report", true, {}, "。\n" + kRemovedLine + "\n", RemovedCase::Part},
                      RemovedCase{"QuietSaysOnlyThat", true, {"--quiet"}, kRemovedLine + "\n", RemovedCase::Whole},
                      RemovedCase{"QuietNothingRemoved", false, {"--quiet"}, "", RemovedCase::Whole},
                      RemovedCase{"Json",
                                  true,
                                  {"--json"},
                                  "\"removed\":[{\"path\":\"{root}/WINDOWS/TORUMEK/010102.LST\"},"
                                  "{\"path\":\"{root}/WINDOWS/TORUMEK/R010102.CHK\"},"
                                  "{\"path\":\"{root}/WINDOWS/TORUMEK/U010102.REG\"}]",
                                  RemovedCase::Part},
                      RemovedCase{"JsonNothingRemoved", false, {"--json"}, "\"removed\"", RemovedCase::Absent}),
    torumek::fixtures::rowName);

// Uses a drive without bases, as the first run is the one with both INI messages and the line
// about the new bases to put in order.
TEST(Reports, LeaveOutTheStatusLineAndKeepTheWindowsOrder) {
    CliDrive d;
    const ProgramRun first = runTorumek({"--root", d.root(), "--check"}, kPlainEnv);
    EXPECT_EQ(first.status, 0);
    // The status line still reads "making the list" after a first run: not a result.
    EXPECT_EQ(first.out.find("ﾘｽﾄ作成中"), std::string::npos) << first.out;
    const std::vector<std::string> lines = outputLines(first.out);
    // Fatal, as the three lines are indexed below. There, rfind(text, 0) == 0 means "starts with".
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("WIN.INIをW", 0), 0u) << first.out;
    EXPECT_EQ(lines[1].rfind("SYSTEM.INIをS", 0), 0u) << first.out;
    EXPECT_EQ(lines[2].rfind("made the comparison bases of ", 0), 0u) << first.out;
}

TEST(Reports, ShowEveryLineOfEachCheckFileWithoutItsFill) {
    CliDrive d;
    changes(d);
    // --no-dirs leaves the file lists out, so NEW.DRV does not show up and the WIN.INI check file
    // is the last thing printed. That is why the comparison below can take everything up to the
    // end of the output.
    const ProgramRun run = runTorumek({"--root", d.root(), "--check", "--no-dirs"}, kPlainEnv);
    ASSERT_EQ(run.status, 1) << run.err;
    const std::vector<std::string> lines = outputLines(run.out);
    const auto at =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("check file ", 0) == 0; });
    ASSERT_NE(at, lines.end()) << run.out;
    // The header's 010101 is the date of the bases from makeBases. The two leading spaces belong
    // to the report, while the fill of the stored lines must be gone.
    EXPECT_EQ(
        std::vector<std::string>(at + 1, lines.end()),
        (std::vector<std::string>{"  010101～の編集内容", "  [Desktop] 追加 =load=x.exe", "  [Desktop] 削除 =load="}))
        << run.out;
}

}  // namespace
}  // namespace torumek

namespace torumek {
namespace {

// The retention setting as a line of the settings file, and the option that
// wins over it.
struct SettingCase {
    const char* name;
    const char* settings;
    std::vector<std::string> extraArgs;
    int status;
    // Whether the planted 010102.LST is expected to be gone after the run.
    bool removed;
    // What follows the settings file's path in the message. When empty, standard error is not
    // compared.
    std::string errLine;
};

class RetentionSetting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(RetentionSetting, TheSettingsFileLineTurnsItOn) {
    const SettingCase& c = GetParam();
    CliDrive d;
    d.makeBases();
    d.writeStore("010102.LST", "x\r\n");
    // Kept apart from the drive and handed over through XDG_CONFIG_HOME, so the settings of
    // whoever runs the tests play no part.
    fixtures::TempDir configDir;
    const std::string config = configDir.path().string();
    std::filesystem::create_directories(config + "/torumek");
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the program starts. The directory has to exist already: ofstream does not create it.
    std::ofstream(config + "/torumek/torumek.conf") << c.settings;
    std::vector<std::string> args{"--root", d.root(), "--check"};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    std::vector<std::string> env = kPlainEnv;
    env.push_back("XDG_CONFIG_HOME=" + config);
    const ProgramRun run = runTorumek(args, env);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_EQ(d.storeHas("010102.LST"), !c.removed);
    // The base is older than the limit as well, but it is in use and must outlive the clean-up in
    // every row.
    EXPECT_TRUE(d.storeHas("010101.LST"));
    if (!c.errLine.empty()) {
        EXPECT_EQ(run.err, "torumek: " + config + "/torumek/torumek.conf: " + c.errLine + "\n");
    }
}

// The first row also shows that spaces around "=" are accepted. In OptionZeroWins the 0 on the
// command line beats the 30 in the file and switches the removal off. A value that is no number
// stops the run with status 2 before any file is removed.
INSTANTIATE_TEST_SUITE_P(
    Settings, RetentionSetting,
    ::testing::Values(SettingCase{"InGeneral", "[General]\nlastDrive=/x\nkeep-days = 30\n", {}, 0, true, ""},
                      SettingCase{"InAnotherSectionIsNotIt", "[Other]\nkeep-days=30\n", {}, 0, false, ""},
                      SettingCase{"OptionZeroWins", "[General]\nkeep-days=30\n", {"--keep-days=0"}, 0, false, ""},
                      SettingCase{"NotANumber",
                                  "[General]\nkeep-days=many\n",
                                  {},
                                  2,
                                  false,
                                  "keep-days needs a number of days from 0 to 36500, not 'many'"}),
    torumek::fixtures::rowName);

}  // namespace
}  // namespace torumek
