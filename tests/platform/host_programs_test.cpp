#include "platform/host_programs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "platform/host_file_system.h"
#include "support/programs_fixture.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

namespace fs = std::filesystem;
using fixtures::ProgramsFixture;
using fixtures::readHostFile;
using fixtures::splitNul;
using fixtures::writeHostFile;

// True only when data or end of file can be read within the timeout. A negative descriptor is
// turned away first, since poll ignores such entries and would sleep for the whole timeout. A
// timeout and an interrupted poll both give false, so callers ask again in a loop.
bool readable(int fd, int timeoutMs) {
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN);
}

// Sleeps on the exit descriptors until no copy runs; false if that never
// happens (a guard against hanging, not a time limit on the code).
bool waitUntilNoneRuns(Programs& programs, const ProcessHandle& h) {
    // The count is asked again after each sleep, because a descriptor stands for one copy and
    // another may still run when it becomes ready. With 120 turns of at most one second the guard
    // gives up after about two minutes.
    for (int turn = 0; turn < 120; ++turn) {
        if (programs.moduleUsage(h) == 0) return true;
        const int fd = programs.exitDescriptor(h);
        if (fd < 0) return false;
        readable(fd, 1000);
    }
    return false;
}

// Roots below the fixture's folder: "prefix" is its Wine prefix, "other" one
// with a D: drive, "bare" and "fake" hold no true wine files.
struct PrefixCase {
    const char* label;
    const char* root;
    // Relative to the fixture's folder, like root; nullopt where no prefix may be found.
    std::optional<const char*> prefix;
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing row;
// without it the struct would be shown as raw bytes.
void PrintTo(const PrefixCase& c, std::ostream* os) { *os << c.label; }

class WinePrefixOfRoot : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(WinePrefixOfRoot, NeedsADriveFolderBesideWineFiles) {
    const PrefixCase& c = GetParam();
    ProgramsFixture f(true);
    const fs::path& d = f.dir();
    // "other" has dosdevices and no system.reg, so its drive_d row shows that one of the Wine
    // files is enough. The folder "c" beside them is refused for its name alone.
    fs::create_directories(d / "other" / "dosdevices");
    fs::create_directories(d / "other" / "drive_d");
    fs::create_directories(d / "bare" / "drive_c");
    fs::create_directories(d / "other" / "c");
    writeHostFile(d / "fake" / "system.reg" / "x", "");  // a directory named system.reg
    // With a proper drive folder in place, only the kind of system.reg can be the reason for
    // refusing "fake".
    fs::create_directories(d / "fake" / "drive_c");
    // The table spells the fixture's prefix as "prefix"; this stops the test if the fixture ever
    // puts it elsewhere.
    ASSERT_TRUE(fs::equivalent(f.prefix(), d / "prefix"));

    const std::optional<std::string> got = winePrefixOfRoot((d / c.root).string());
    ASSERT_EQ(got.has_value(), c.prefix.has_value());
    if (got) {
        // Compares the folders themselves, not their spelling, so a different but equal path
        // passes. Both must exist.
        EXPECT_TRUE(fs::equivalent(*got, d / *c.prefix));
    }
}

INSTANTIATE_TEST_SUITE_P(HostPrograms, WinePrefixOfRoot,
                         ::testing::Values(PrefixCase{"prefix drive", "prefix/drive_c", "prefix"},
                                           PrefixCase{"with a slash", "prefix/drive_c/", "prefix"},
                                           PrefixCase{"another drive letter", "other/drive_d", "other"},
                                           PrefixCase{"no wine files", "bare/drive_c", std::nullopt},
                                           PrefixCase{"no drive folder", "other/c", std::nullopt},
                                           PrefixCase{"system.reg a folder", "fake/drive_c", std::nullopt}),
                         fixtures::rowLabel<PrefixCase>);

// "{w}" stands for the path of a witness file that no shell may create.
struct WineCommandCase {
    const char* label;
    std::string program, argument;
    std::vector<std::string> argv;  // after argv[0]
};

void PrintTo(const WineCommandCase& c, std::ostream* os) { *os << c.label; }

// Replaces each "{w}", so "touch {w} > {w}" gets the path twice. The search restarts at the
// beginning after each replacement, and therefore ends only if the witness path does not itself
// contain "{w}".
std::string withWitness(std::string text, const std::string& witness) {
    for (std::size_t at = text.find("{w}"); at != std::string::npos; at = text.find("{w}"))
        text.replace(at, 3, witness);
    return text;
}

class WineCommandLine : public ::testing::TestWithParam<WineCommandCase> {};

TEST_P(WineCommandLine, ArrivesAsItStands) {
    const WineCommandCase& c = GetParam();
    ProgramsFixture f(true);
    HostPrograms programs = f.programs({"wine", "xdg-open"});
    const fs::path witness = f.dir() / "witness";
    const CommandLine command{withWitness(c.program, witness.string()), withWitness(c.argument, witness.string())};
    std::vector<std::string> argv;
    for (const std::string& a : c.argv) argv.push_back(withWitness(a, witness.string()));

    // A program named by its path must exist as a Windows program before it can start. The 11
    // characters cut off are "C:\WINDOWS\", which turns "C:\WINDOWS\MY PROG "1".EXE" into
    // "WINDOWS/MY PROG "1".EXE". Bare names need no file.
    if (command.program.rfind("C:\\WINDOWS\\", 0) == 0) f.writeProgram("WINDOWS/" + command.program.substr(11));
    f.release(command.argument);
    const std::optional<ProcessHandle> h = programs.start(command, 1);
    ASSERT_TRUE(h);
    ASSERT_TRUE(waitUntilNoneRuns(programs, *h));
    EXPECT_EQ(f.argsOf(command.argument), argv);
    EXPECT_TRUE(fs::equivalent(f.winePrefixOf(command.argument), f.prefix()));
    EXPECT_TRUE(f.done(command.argument));
    // The rows carry touch commands and a redirection aimed at this path. Had a shell read the
    // program or the argument as code, the file would be there.
    EXPECT_FALSE(fs::exists(witness));
}

INSTANTIATE_TEST_SUITE_P(HostPrograms, WineCommandLine,
                         ::testing::Values(WineCommandCase{"bare program", "REGEDIT.EXE", "", {"REGEDIT.EXE"}},
                                           WineCommandCase{"program and file",
                                                           "Notepad",
                                                           "C:\\WINDOWS\\TORUMEK\\W261220.INI",
                                                           {"Notepad", "C:\\WINDOWS\\TORUMEK\\W261220.INI"}},
                                           WineCommandCase{"blanks and quotes",
                                                           "C:\\WINDOWS\\MY PROG \"1\".EXE",
                                                           "a;touch {w}",
                                                           {"C:\\WINDOWS\\MY PROG \"1\".EXE", "a;touch {w}"}},
                                           WineCommandCase{"substitutions",
                                                           "$(touch {w})'\"`touch {w}`.EXE",
                                                           "b' && touch {w} #",
                                                           {"$(touch {w})'\"`touch {w}`.EXE", "b' && touch {w} #"}},
                                           WineCommandCase{"pipes and redirections",
                                                           "x.EXE",
                                                           "c | touch {w} > {w} \\\" *",
                                                           {"x.EXE", "c | touch {w} > {w} \\\" *"}}),
                         fixtures::rowLabel<WineCommandCase>);

TEST(HostPrograms, UnderWineAFileOfTheSystemDirectoryIsNamedThroughThePrefixsOwn) {
    ProgramsFixture f(true);
    // With SYSTEM gone, the name in the command can only be met by system32. The file is also
    // stored in lower case, so both the folder and the file must come back as they are spelled on
    // the disk.
    fs::remove_all(f.root() / "WINDOWS" / "SYSTEM");
    writeHostFile(f.root() / "WINDOWS" / "system32" / "readme.txt", "x");
    HostPrograms programs = f.programs({"wine"});
    const CommandLine command{"Notepad", "C:\\WINDOWS\\SYSTEM\\README.TXT"};
    const std::string asWineGetsIt = "C:\\WINDOWS\\system32\\readme.txt";
    f.release(asWineGetsIt);  // the stand-in waits under the name it was given
    const std::optional<ProcessHandle> h = programs.start(command, 1);
    ASSERT_TRUE(h);
    ASSERT_TRUE(waitUntilNoneRuns(programs, *h));
    // Only the argument is rewritten; the bare program name passes through as given.
    EXPECT_EQ(f.argsOf(asWineGetsIt), (std::vector<std::string>{"Notepad", asWineGetsIt}));
}

TEST(HostPrograms, TheExitDescriptorSleepsUntilTheProgramEnds) {
    ProgramsFixture f(true);
    HostPrograms programs = f.programs({"wine"});
    const std::optional<ProcessHandle> h = programs.start({"REGEDIT.EXE", ""}, 1);
    ASSERT_TRUE(h);
    EXPECT_EQ(programs.moduleUsage(*h), 1);
    const int fd = programs.exitDescriptor(*h);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(readable(fd, 0));

    f.release("");
    bool ended = false;
    for (int turn = 0; turn < 60 && !ended; ++turn) ended = readable(fd, 1000);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(f.done(""));
    EXPECT_EQ(programs.moduleUsage(*h), 0);
    // Once no copy runs there is nothing left to wait on, and the handle answers -1 instead of a
    // stale descriptor.
    EXPECT_EQ(programs.exitDescriptor(*h), -1);
}

// What the window holds open (the store lock, a file a caller left open) stays ours: a started program gets
// standard input, output and error, and its shell its own script.
TEST(HostPrograms, AStartedProgramGetsNoDescriptorOfOurs) {
    ProgramsFixture f(true);
    HostPrograms programs = f.programs({"wine"});
    const int opened = ::open((f.root() / "WINDOWS").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(opened, 0);
    // F_DUPFD gives the lowest free descriptor from 57 upwards and leaves close-on-exec off, so a
    // child would inherit it unless the start prevents that. The high number also keeps it apart
    // from the low ones that the program and its shell use themselves.
    const int held = ::fcntl(opened, F_DUPFD, 57);
    ::close(opened);
    ASSERT_GE(held, 57);
    // The descriptor must still be open at this call, or there would be nothing to inherit; it is
    // closed only afterwards.
    const std::optional<ProcessHandle> h = programs.start({"REGEDIT.EXE", "fds"}, 1);
    ::close(held);
    ASSERT_TRUE(h);
    f.release("fds");
    ASSERT_TRUE(waitUntilNoneRuns(programs, *h));
    const std::string listed = f.descriptorsOf("fds");
    // An empty list would let the loop below pass without checking anything.
    ASSERT_NE(listed, "");
    std::istringstream lines(listed);
    // The list holds one descriptor number on each line. A failure prints the whole list, since a
    // single number says little.
    for (std::string fd; std::getline(lines, fd);) EXPECT_LT(std::stoi(fd), 57) << listed;
}

TEST(HostPrograms, UsageCountsEveryRunningCopyOfTheSameProgram) {
    ProgramsFixture f(true);
    HostPrograms programs = f.programs({"wine"});
    // The two editor copies differ in the case of their name and must still count as one program.
    // Their arguments, "first" and "", differ so that each can be released alone.
    const std::optional<ProcessHandle> earlier = programs.start({"REGEDIT.EXE", "first"}, 1);
    const std::optional<ProcessHandle> later = programs.start({"regedit.exe", ""}, 1);
    const std::optional<ProcessHandle> other = programs.start({"Notepad", "other"}, 1);
    ASSERT_TRUE(earlier && later && other);
    EXPECT_EQ(programs.moduleUsage(*later), 2);
    EXPECT_EQ(programs.moduleUsage(*other), 1);

    // The later copy ends first: the earlier one still counts.
    const int laterFd = programs.exitDescriptor(*later);
    ASSERT_GE(laterFd, 0);
    f.release("");
    bool ended = false;
    for (int turn = 0; turn < 60 && !ended; ++turn) ended = readable(laterFd, 1000);
    ASSERT_TRUE(ended);
    EXPECT_EQ(programs.moduleUsage(*later), 1);
    // Asked through the handle of the copy that has ended, this must give the descriptor of the
    // copy still running. That is why it equals the answer for the earlier handle and is not yet
    // readable.
    const int earlierFd = programs.exitDescriptor(*later);
    ASSERT_GE(earlierFd, 0);
    EXPECT_EQ(programs.exitDescriptor(*earlier), earlierFd);
    EXPECT_FALSE(readable(earlierFd, 0));

    f.release("first");
    ASSERT_TRUE(waitUntilNoneRuns(programs, *later));
    EXPECT_EQ(programs.moduleUsage(*earlier), 0);
    // The end of both editor copies leaves the count of another program untouched.
    EXPECT_EQ(programs.moduleUsage(*other), 1);
    f.release("other");
    ASSERT_TRUE(waitUntilNoneRuns(programs, *other));
}

TEST(HostPrograms, EndedProgramsAreForgottenAndTheirHandlesStillAnswer) {
    ProgramsFixture f(true);
    HostPrograms programs = f.programs({"wine"});
    std::vector<ProcessHandle> handles;
    for (const char* argument : {"one", "two", "three"}) {
        const std::optional<ProcessHandle> h = programs.start({"REGEDIT.EXE", argument}, 1);
        ASSERT_TRUE(h);
        handles.push_back(*h);
    }
    EXPECT_EQ(programs.runningCount(), 3u);

    f.release("one");
    f.release("two");
    bool oneLeft = false;
    // Ends when two of the three copies have been dropped from the running list, or after at most
    // a minute. The half-second timeout matters: once "one" is forgotten, its handle may lead to
    // the descriptor of "three", which is not released yet and would never become ready.
    for (int turn = 0; turn < 120 && !oneLeft; ++turn) {
        oneLeft = programs.runningCount() == 1;
        if (!oneLeft) readable(programs.exitDescriptor(handles[0]), 500);
    }
    ASSERT_TRUE(oneLeft);
    // A forgotten process's handle still counts the copy that runs, and
    // waits on it.
    EXPECT_EQ(programs.moduleUsage(handles[0]), 1);
    EXPECT_GE(programs.exitDescriptor(handles[0]), 0);
    // The first and the third handle now both stand for the one copy left, so they must share its
    // descriptor.
    EXPECT_EQ(programs.exitDescriptor(handles[0]), programs.exitDescriptor(handles[2]));

    f.release("three");
    ASSERT_TRUE(waitUntilNoneRuns(programs, handles[2]));
    EXPECT_EQ(programs.runningCount(), 0u);
    for (const ProcessHandle& h : handles) {
        EXPECT_EQ(programs.moduleUsage(h), 0);
        EXPECT_EQ(programs.exitDescriptor(h), -1);
    }
}

TEST(HostPrograms, UsageCountsTheEditorWhateverPathStartedIt) {
    ProgramsFixture f(true);
    HostPrograms programs = f.programs({"wine"});
    // The starts below name these programs by path, and such a start needs a real program file on
    // the drive.
    f.writeProgram("WINDOWS/REGEDIT.EXE");
    f.writeProgram("WINDOWS/SYSTEM/XREGEDIT.EXE");
    // As a dropped program file from a check-file line, and by a bare name.
    const std::optional<ProcessHandle> dropped = programs.start({"C:\\WINDOWS\\REGEDIT.EXE", "dropped"}, 1);
    const std::optional<ProcessHandle> bare = programs.start({"c:\\windows\\regedit", "bare"}, 1);
    const std::optional<ProcessHandle> other = programs.start({"C:\\WINDOWS\\SYSTEM\\XREGEDIT.EXE", "other"}, 1);
    const std::optional<ProcessHandle> editor = programs.start({"REGEDIT.EXE", ""}, 1);
    ASSERT_TRUE(dropped && bare && other && editor);
    // The three are "dropped", "bare" and the editor itself: a full path, a lower-case path
    // without extension and a bare name. XREGEDIT.EXE ends in the same letters but is counted
    // apart, so comparing only the end of the name would give four.
    EXPECT_EQ(programs.moduleUsage(*editor), 3);
    EXPECT_EQ(programs.moduleUsage(*other), 1);

    f.release("");
    f.release("bare");
    f.release("other");
    bool twoLeft = false;
    // Two separate counts have to fall, while the sleep is on the editor's descriptor only. When
    // only "dropped" is left of the editors, that descriptor stays quiet, and the half-second
    // timeout brings the loop back to look at the other program.
    for (int turn = 0; turn < 120 && !twoLeft; ++turn) {
        twoLeft = programs.moduleUsage(*editor) == 1 && programs.moduleUsage(*other) == 0;
        if (!twoLeft) readable(programs.exitDescriptor(*editor), 500);
    }
    ASSERT_TRUE(twoLeft);
    // The copy started by its path still keeps a wait going.
    EXPECT_GE(programs.exitDescriptor(*editor), 0);
    f.release("dropped");
    ASSERT_TRUE(waitUntilNoneRuns(programs, *editor));
}

// Under Wine a program named by its path starts only when Wine can run it:
// Wine's own complaint about any other file goes to its standard error only,
// after the start had been counted a success.
struct WineProgramCase {
    const char* label;
    const char* file;     // below WINDOWS; "" for none
    std::string content;  // "program" for a Windows program's header
    const char* program;  // the command line's program
    bool starts;
};

void PrintTo(const WineProgramCase& c, std::ostream* os) { *os << c.label; }

class WineProgramFile : public ::testing::TestWithParam<WineProgramCase> {};

TEST_P(WineProgramFile, StartsOnlyWhatWineCanRun) {
    const WineProgramCase& c = GetParam();
    ProgramsFixture f(true);
    HostPrograms programs = f.programs({"wine"});
    // Tests the first character, so rows with "" as file write nothing and the path in the command
    // stays missing.
    if (*c.file)
        writeHostFile(f.root() / "WINDOWS" / c.file,
                      c.content == "program" ? ProgramsFixture::windowsProgramBytes() : c.content);
    // The step above has just written a plain file under this name. It has to go first, because
    // create_directories cannot make a folder where a file stands.
    if (std::string(c.file) == "DIR.EXE") {
        fs::remove(f.root() / "WINDOWS" / c.file);
        fs::create_directories(f.root() / "WINDOWS" / c.file);
    }
    // Each row passes an empty argument, so one release ahead of the start serves them all; for
    // refused rows it has no effect.
    f.release("");
    const std::optional<ProcessHandle> h = programs.start({c.program, ""}, 1);
    EXPECT_EQ(h.has_value(), c.starts);
    if (h) {
        ASSERT_TRUE(waitUntilNoneRuns(programs, *h));
    }
    EXPECT_EQ(f.starts(), c.starts ? 1 : 0);
}

// The DOS row is built from two strings because a literal with NUL bytes would be cut at the first
// one; it comes to 82 bytes. The batch file starts without a Windows header, and the bare name
// starts although no file was written for it.
INSTANTIATE_TEST_SUITE_P(
    HostPrograms, WineProgramFile,
    ::testing::Values(WineProgramCase{"windows program", "GOOD.EXE", "program", "C:\\WINDOWS\\GOOD.EXE", true},
                      WineProgramCase{"without its extension", "GOOD.EXE", "program", "C:\\WINDOWS\\good", true},
                      WineProgramCase{"text file", "BADPROG.EXE", "not a program\r\n", "C:\\WINDOWS\\BADPROG.EXE",
                                      false},
                      WineProgramCase{"DOS program", "DOSPROG.EXE", std::string("MZ") + std::string(80, '\0'),
                                      "C:\\WINDOWS\\DOSPROG.EXE", false},
                      WineProgramCase{"empty file", "EMPTY.EXE", "", "C:\\WINDOWS\\EMPTY.EXE", false},
                      WineProgramCase{"folder", "DIR.EXE", "", "C:\\WINDOWS\\DIR.EXE", false},
                      WineProgramCase{"missing", "", "", "C:\\WINDOWS\\GONE.EXE", false},
                      WineProgramCase{"batch file", "RUN.BAT", "@echo off\r\n", "C:\\WINDOWS\\RUN.BAT", true},
                      WineProgramCase{"bare name", "", "", "REGEDIT.EXE", true}),
    fixtures::rowLabel<WineProgramCase>);

// Files below the drive's root; "{w}" as above.
struct OpenerCase {
    const char* label;
    std::string program, argument;
    // The file the opener must receive, relative to the drive's root; nullopt where the start must
    // fail.
    std::optional<const char*> opened;
};

void PrintTo(const OpenerCase& c, std::ostream* os) { *os << c.label; }

// Without wine to run them: a Wine prefix with no wine on PATH, or a plain
// drive whether wine is on PATH or not.
class WithoutWine : public ::testing::TestWithParam<std::tuple<bool, OpenerCase>> {};

TEST_P(WithoutWine, DocumentsGoToTheOpener) {
    const auto& [winePrefix, c] = GetParam();
    ProgramsFixture f(winePrefix);
    writeHostFile(f.root() / "WINDOWS" / "TORUMEK" / "W261220.INI", "[windows]\r\n");
    writeHostFile(f.root() / "WINDOWS" / "TORUMEK.HLP", "help");
    // The file exists, so the refusal of the "a program file" row cannot come from a missing file.
    writeHostFile(f.root() / "WINDOWS" / "SETUP.EXE", "MZ");
    const fs::path witness = f.dir() / "witness";
    // Each kind of drive lacks a different half of what Wine needs. The prefix gets no wine, while
    // the plain drive gets wine but is no prefix; both must fall back to xdg-open.
    HostPrograms programs =
        f.programs(winePrefix ? std::set<std::string>{"xdg-open"} : std::set<std::string>{"wine", "xdg-open"});
    const CommandLine command{withWitness(c.program, witness.string()), withWitness(c.argument, witness.string())};

    const std::optional<ProcessHandle> h = programs.start(command, 1);
    ASSERT_EQ(h.has_value(), c.opened.has_value());
    if (h) {
        ASSERT_TRUE(waitUntilNoneRuns(programs, *h));
        // The opener records its arguments with a NUL after each, so blanks in a path cannot be
        // mistaken for a separator. Exactly one is expected: the document's host path, without the
        // name of the Windows program.
        const std::vector<std::string> args = splitNul(readHostFile(f.log() / "opened"));
        ASSERT_EQ(args.size(), 1u);
        // The "any case" row asks for a lower-case path, so the result is matched by file identity
        // and not by text.
        EXPECT_TRUE(fs::equivalent(args[0], f.root() / *c.opened));
    }
    EXPECT_FALSE(fs::exists(witness));
    // The wine stand-in never ran.
    EXPECT_EQ(f.starts(), 0);
}

// Combine pairs both drive kinds with the 12 rows, which makes 24 tests.
INSTANTIATE_TEST_SUITE_P(
    HostPrograms, WithoutWine,
    ::testing::Combine(
        ::testing::Bool(),
        ::testing::Values(
            OpenerCase{"Notepad", "Notepad", "C:\\WINDOWS\\TORUMEK\\W261220.INI", "WINDOWS/TORUMEK/W261220.INI"},
            OpenerCase{"any case", "NOTEPAD", "c:\\windows\\torumek\\w261220.ini", "WINDOWS/TORUMEK/W261220.INI"},
            OpenerCase{"Write", "WRITE", "C:\\WINDOWS\\TORUMEK\\W261220.INI", "WINDOWS/TORUMEK/W261220.INI"},
            OpenerCase{"help by path", "WinHelp", "C:\\WINDOWS\\TORUMEK.HLP", "WINDOWS/TORUMEK.HLP"},
            OpenerCase{"help by name", "Winhelp", "TORUMEK.HLP", "WINDOWS/TORUMEK.HLP"},
            OpenerCase{"missing file", "Notepad", "C:\\WINDOWS\\TORUMEK\\MISSING.INI", std::nullopt},
            OpenerCase{"a folder", "Notepad", "C:\\WINDOWS\\TORUMEK", std::nullopt},
            OpenerCase{"no file", "Notepad", "", std::nullopt},
            OpenerCase{"the editor", "REGEDIT.EXE", "", std::nullopt},
            OpenerCase{"a program file", "C:\\WINDOWS\\SETUP.EXE", "", std::nullopt},
            OpenerCase{"shell in the program", "Notepad;touch {w}", "C:\\WINDOWS\\TORUMEK\\W261220.INI", std::nullopt},
            OpenerCase{"shell in the file", "Notepad", "C:\\WINDOWS\\TORUMEK\\W261220.INI;touch {w}", std::nullopt})),
    [](const ::testing::TestParamInfo<std::tuple<bool, OpenerCase>>& row) {
        // Each label occurs once for either drive kind, and GoogleTest requires unique names
        // within a suite, so the kind goes in front.
        return fixtures::testNameOf(std::string(std::get<0>(row.param) ? "prefix without wine " : "plain drive ") +
                                    std::get<1>(row.param).label);
    });

TEST(HostPrograms, UnderWineTheHelpViewerNeedsItsFile) {
    ProgramsFixture f(true);
    HostPrograms programs = f.programs({"wine", "xdg-open"});
    // Both tools are available here, so the missing help file is the only reason for the refusal.
    // The same command succeeds below once the file exists, and Wine still gets the bare name, not
    // a full path.
    EXPECT_FALSE(programs.start({"Winhelp", "TORUMEK.HLP"}, 1));
    writeHostFile(f.root() / "WINDOWS" / "TORUMEK.HLP", "help");
    f.release("TORUMEK.HLP");
    const std::optional<ProcessHandle> h = programs.start({"Winhelp", "TORUMEK.HLP"}, 1);
    ASSERT_TRUE(h);
    ASSERT_TRUE(waitUntilNoneRuns(programs, *h));
    EXPECT_EQ(f.argsOf("TORUMEK.HLP"), (std::vector<std::string>{"Winhelp", "TORUMEK.HLP"}));
}

struct ManualCase {
    const char* label;
    bool manualExists;
    // False means that setManual is never called, which differs from naming a file that does not
    // exist.
    bool manualSet;
    bool opener;
    bool opens;
};

void PrintTo(const ManualCase& c, std::ostream* os) { *os << c.label; }

class TheManual : public ::testing::TestWithParam<ManualCase> {};

TEST_P(TheManual, OpensWithTheDesktopsOpener) {
    const ManualCase& c = GetParam();
    ProgramsFixture f(false);
    const fs::path manual = f.dir() / "share" / "doc" / "torumek" / "index.html";
    if (c.manualExists) writeHostFile(manual, "<html></html>");
    HostPrograms programs = f.programs(c.opener ? std::set<std::string>{"xdg-open"} : std::set<std::string>{});
    if (c.manualSet) programs.setManual(manual.string());
    EXPECT_EQ(programs.openManual().has_value(), c.opens);
    if (!c.opens) return;
    // The opener runs on its own; what it wrote is whole once it ends in NUL
    // (the file exists before its bytes do). A loaded machine may take long.
    const fs::path opened = f.log() / "opened";
    std::string seen;
    // There is no process handle to wait on here, so the record is polled: 3000 turns of 10 ms,
    // about 30 seconds. After a timeout the comparison below fails on whatever was read.
    for (int turn = 0; turn < 3000; ++turn) {
        if (fs::exists(opened)) seen = readHostFile(opened);
        if (!seen.empty() && seen.back() == '\0') break;
        ::usleep(10000);
    }
    EXPECT_EQ(splitNul(seen), std::vector<std::string>{manual.string()});
}

// The manual opens only when the file exists, its path was set and an opener is available. Each
// failing row takes away exactly one of the three.
INSTANTIATE_TEST_SUITE_P(HostPrograms, TheManual,
                         ::testing::Values(ManualCase{"installed", true, true, true, true},
                                           ManualCase{"no opener", true, true, false, false},
                                           ManualCase{"not installed", false, true, true, false},
                                           ManualCase{"never named", true, false, true, false}),
                         fixtures::rowLabel<ManualCase>);

TEST(HostPrograms, NothingStartsWithoutTheOpener) {
    ProgramsFixture f(false);
    writeHostFile(f.root() / "WINDOWS" / "README.TXT", "x");
    HostPrograms programs = f.programs({});
    // The text file is present, so this start fails for want of an opener and not for want of the
    // document.
    EXPECT_FALSE(programs.start({"Notepad", "C:\\WINDOWS\\README.TXT"}, 1));
    EXPECT_FALSE(programs.start({"REGEDIT.EXE", ""}, 1));
}

TEST(FindOnPath, SearchesPathEntriesForExecutables) {
    ProgramsFixture f(false);
    const fs::path a = f.dir() / "a";
    const fs::path b = f.dir() / "b";
    // Folder "a" comes first on PATH, so the search must pass over this file without execute
    // permission and go on to "b".
    writeHostFile(a / "tool", "not executable");
    writeHostFile(b / "tool", "#!/bin/sh\n");
    fs::permissions(b / "tool", fs::perms::owner_all);
    // A folder normally carries execute permission too, so a check of permission alone would take
    // "sub" for a program.
    fs::create_directories(a / "sub");

    const char* old = std::getenv("PATH");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("PATH", (":" + a.string() + "::" + b.string() + ":").c_str(), 1);
    // PATH now reads ":a::b:" with full paths, so it has empty entries at the start, in the middle
    // and at the end, which must not stop the search.
    const std::optional<std::string> tool = findOnPath("tool");
    const std::optional<std::string> sub = findOnPath("sub");
    const std::optional<std::string> slash = findOnPath("b/tool");
    const std::optional<std::string> missing = findOnPath("no-such-tool");
    ::setenv("PATH", saved.c_str(), 1);

    // The checks come after PATH has been restored. A failing ASSERT returns from the test at once
    // and would otherwise leave the changed PATH to later tests in this process.
    ASSERT_TRUE(tool);
    EXPECT_TRUE(fs::equivalent(*tool, b / "tool"));
    EXPECT_FALSE(sub);
    EXPECT_FALSE(slash);
    EXPECT_FALSE(missing);
}

}  // namespace
}  // namespace torumek
