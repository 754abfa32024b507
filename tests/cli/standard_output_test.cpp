// A report that cannot go out on standard output (a full disk, a closed standard output) is no run that
// went to its end: every mode ends with status 3 and one line on standard error that names where the store
// keeps the report. A reader that went away still ends the program with SIGPIPE, as before.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/program_run.h"
#include "support/table_rows.h"
#include "support/temp_dir.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

using fixtures::outputLines;
using fixtures::ProgramRun;
using fixtures::TempDrive;

const std::vector<std::string> kEnv{"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8", "HOME=/nonexistent"};

// Runs the program with its standard output sent by the shell's redirection `redirection`.
ProgramRun runWithOutput(const std::string& redirection, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"sh", "-c", "exec \"$0\" \"$@\" " + redirection, TORUMEK_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return fixtures::runProgram(argv, kEnv);
}

struct OutputRow {
    const char* label;
    // The arguments after --root DIR; "" for none at all.
    std::vector<std::string> args;
    // Readies the drive; true when the run keeps its report in a file of the store.
    std::function<bool(const TempDrive&)> prepare;
};

void PrintTo(const OutputRow& row, std::ostream* os) { *os << row.label; }

// A drive with bases and a WIN.INI changed since: the check writes a check file.
bool changedWinIni(const TempDrive& d) {
    d.write("WINDOWS/WIN.INI", "[windows]\r\nload=\r\n");
    d.write("WINDOWS/SYSTEM.INI", "[boot]\r\n");
    EXPECT_EQ(fixtures::runTorumek({"--root", d.root(), "--check"}, kEnv).status, 0);
    d.write("WINDOWS/WIN.INI", "[windows]\r\nload=new.exe\r\n");
    return true;
}

// Store copies of the three start-up files, and an AUTOEXEC.BAT changed since: the start makes a dated copy.
bool changedAutoexec(const TempDrive& d) {
    d.write("AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
    d.write("CONFIG.SYS", "FILES=30\r\n");
    d.write("WINDOWS/REG.DAT", "SHCC3.10");
    EXPECT_EQ(fixtures::runTorumek({"--root", d.root(), "--startup"}, kEnv).status, 0);
    d.write("AUTOEXEC.BAT", "PATH C:\\DOS;C:\\APP\r\n");
    d.setMtime("AUTOEXEC.BAT", d.mtime("AUTOEXEC.BAT") - 3600);
    return true;
}

bool traced(const TempDrive&) { return true; }
bool nothing(const TempDrive&) { return false; }

class BrokenOutput : public ::testing::TestWithParam<OutputRow> {};

TEST_P(BrokenOutput, EndsThreeWithOneLineNamingWhereTheReportIsKept) {
    for (const auto& [redirection, reason] :
         {std::pair{">/dev/full", "No space left on device"}, std::pair{">&-", "Bad file descriptor"}}) {
        SCOPED_TRACE(redirection);
        TempDrive d;
        const bool kept = GetParam().prepare(d);
        std::vector<std::string> args;
        if (GetParam().args.front() != "--help" && GetParam().args.front() != "--version") args = {"--root", d.root()};
        for (const std::string& a : GetParam().args) args.push_back(a == "{root}" ? d.root() : a);
        const ProgramRun r = runWithOutput(redirection, args);

        EXPECT_EQ(r.status, 3) << r.err;
        const std::vector<std::string> lines = outputLines(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        const std::string said = std::string("torumek: writing to standard output: ") + reason;
        if (!kept) {
            EXPECT_EQ(lines[0], said);
            continue;
        }
        const std::string named = said + "; the report is kept in " + d.host("WINDOWS/TORUMEK/");
        ASSERT_EQ(lines[0].rfind(named, 0), 0u) << lines[0];
        const std::string file = lines[0].substr(named.size(), lines[0].find(',') - named.size());
        EXPECT_NE(d.readStore(file), "") << lines[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryMode, BrokenOutput,
    ::testing::Values(
        OutputRow{"check", {"--check"}, changedWinIni}, OutputRow{"check json", {"--check", "--json"}, changedWinIni},
        OutputRow{"startup", {"--startup"}, changedAutoexec},
        OutputRow{"trace", {"--trace", "--", "sh", "-c", "echo n > \"$0\"/WINDOWS/SYSTEM/N.DRV", "{root}"}, traced},
        OutputRow{"trace json",
                  {"--trace", "--json", "--", "sh", "-c", "echo n > \"$0\"/WINDOWS/SYSTEM/N.DRV", "{root}"},
                  traced},
        OutputRow{"help", {"--help"}, nothing}, OutputRow{"version", {"--version"}, nothing}),
    fixtures::rowLabel<OutputRow>);

// --help into a pipe whose reader has gone: the status of the wait, and what standard error said.
struct PipeEnd {
    int status = 0;
    std::string err;
};

PipeEnd helpIntoAGonePipe(bool ignoreSigpipe) {
    fixtures::TempDir dir;
    const std::string errPath = (dir.path() / "err").string();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    ::close(pipeFds[0]);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || ::dup2(pipeFds[1], 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
        if (ignoreSigpipe) (void)::signal(SIGPIPE, SIG_IGN);
        const char* argv[] = {TORUMEK_PROGRAM, "--help", nullptr};
        ::execv(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    PipeEnd end;
    ::waitpid(pid, &end.status, 0);
    end.err = fixtures::readHostFile(errPath);
    return end;
}

TEST(BrokenOutput, AGoneReaderEndsTheProgramWithSigpipeUnlessItIsIgnored) {
    const PipeEnd killed = helpIntoAGonePipe(false);
    ASSERT_TRUE(WIFSIGNALED(killed.status)) << killed.status;
    EXPECT_EQ(WTERMSIG(killed.status), SIGPIPE);
    EXPECT_EQ(killed.err, "");

    const PipeEnd ignored = helpIntoAGonePipe(true);
    ASSERT_TRUE(WIFEXITED(ignored.status)) << ignored.status;
    EXPECT_EQ(WEXITSTATUS(ignored.status), 3);
    EXPECT_EQ(ignored.err, "torumek: writing to standard output: Broken pipe\n");
}

}  // namespace
}  // namespace torumek
