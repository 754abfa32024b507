// A trace that root starts over a drive the user nobody owns runs COMMAND as a login of that user would:
// in a session of its own without root's terminal, with the user's login environment and nothing root
// held open, while Ctrl-C still reaches it. These run the built program as root; without root they skip.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cli/program_run.h"
#include "support/table_rows.h"
#include "support/temp_dir.h"
#include "support/temp_drive.h"
#include "support/temp_prefix.h"

namespace torumek {
namespace {

namespace stdfs = std::filesystem;
using fixtures::outputLines;
using fixtures::ProgramRun;
using fixtures::readHostFile;

constexpr const char* kSecret = "ROOTONLY-77c1";

struct User {
    uid_t uid = 0;
    gid_t gid = 0;
    std::string name, home, shell;
};

std::optional<User> nobody() {
    const struct passwd* pw = ::getpwnam("nobody");
    if (!pw || pw->pw_uid == 0) return std::nullopt;
    return User{pw->pw_uid, pw->pw_gid, pw->pw_name, pw->pw_dir, pw->pw_shell};
}

// Declares `user`, the account nobody, or skips the test.
#define REQUIRE_ROOT_AND_NOBODY(user)                                                   \
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: a root run over a user's drive"; \
    const std::optional<User> user = nobody(); /* NOLINT(bugprone-macro-parentheses) */ \
    if (!(user)) GTEST_SKIP() << "no user nobody here"

// `top` and everything below it become the user's, links and all; `top` opens to everyone.
void giveTo(const std::string& top, const User& user) {
    ASSERT_EQ(::chmod(top.c_str(), 0755), 0);
    ASSERT_EQ(::lchown(top.c_str(), user.uid, user.gid), 0);
    for (const auto& e : stdfs::recursive_directory_iterator(top))
        ASSERT_EQ(::lchown(e.path().c_str(), user.uid, user.gid), 0) << e.path();
}

// A file only root may read, in a folder only root may enter.
class RootOnlyFile {
public:
    RootOnlyFile() {
        fixtures::writeHostFile(path(), std::string(kSecret) + "\n");
        ::chmod(path().c_str(), 0600);
        ::chmod(dir_.path().c_str(), 0700);
    }
    std::string path() const { return (dir_.path() / "secret.txt").string(); }

private:
    fixtures::TempDir dir_;
};

// Root's own environment, as root's shell or cron would hand it on.
const std::vector<std::string> kRootsEnv{"PATH=/root/bin:/usr/sbin:/usr/bin:/sbin:/bin",
                                         "HOME=/root",
                                         "USER=root",
                                         "LOGNAME=root",
                                         "SHELL=/bin/bash",
                                         "XDG_RUNTIME_DIR=/run/user/0",
                                         std::string("ROOTS_TOKEN=") + kSecret,
                                         "LANG=C.UTF-8",
                                         "LC_TIME=C",
                                         "TERM=xterm-256color",
                                         "DISPLAY=:7",
                                         "XAUTHORITY=/root/.Xauthority"};

ProgramRun trace(const std::string& root, const std::vector<std::string>& command) {
    std::vector<std::string> args{"--root", root, "--trace", "--"};
    args.insert(args.end(), command.begin(), command.end());
    return fixtures::runTorumek(args, kRootsEnv, "/");
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct EnvironmentRow {
    const char* label;
    bool prefix;
};

void PrintTo(const EnvironmentRow& row, std::ostream* os) { *os << row.label; }

class TracedAsTheOwner : public ::testing::TestWithParam<EnvironmentRow> {};

TEST_P(TracedAsTheOwner, GetsTheOwnersLoginEnvironmentAndNothingElseOfRoots) {
    REQUIRE_ROOT_AND_NOBODY(user);
    fixtures::TempDrive dos;
    fixtures::TempPrefix prefix;
    const std::string top = GetParam().prefix ? prefix.prefix() : dos.root();
    const std::string windows = GetParam().prefix ? prefix.host("drive_c/windows") : dos.host("WINDOWS");
    giveTo(top, *user);
    const ProgramRun r = trace(top, {"/bin/sh", "-c", "env > \"$0\"/ENV.TXT", windows});
    EXPECT_EQ(r.status, 1) << r.out << r.err;

    std::set<std::string> expected{"HOME=" + user->home,
                                   "USER=" + user->name,
                                   "LOGNAME=" + user->name,
                                   "SHELL=" + user->shell,
                                   "PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games",
                                   "LANG=C.UTF-8",
                                   "LC_TIME=C",
                                   "TERM=xterm-256color",
                                   "DISPLAY=:7",
                                   "XAUTHORITY=/root/.Xauthority"};
    if (GetParam().prefix) expected.insert("WINEPREFIX=" + prefix.prefix());
    const std::string runtime = "/run/user/" + std::to_string(user->uid);
    struct stat st {};
    if (::stat(runtime.c_str(), &st) == 0 && st.st_uid == user->uid) expected.insert("XDG_RUNTIME_DIR=" + runtime);
    std::set<std::string> got;
    // What sh itself adds to its children.
    for (const std::string& line : outputLines(readHostFile(windows + "/ENV.TXT")))
        if (line.rfind("PWD=", 0) != 0 && line.rfind("OLDPWD=", 0) != 0 && line.rfind("SHLVL=", 0) != 0)
            got.insert(line);
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(RootRun, TracedAsTheOwner,
                         ::testing::Values(EnvironmentRow{"dos drive", false}, EnvironmentRow{"wine prefix", true}),
                         fixtures::rowLabel<EnvironmentRow>);

TEST(RootRun, TheTracedCommandInheritsNoDescriptorOfRoots) {
    REQUIRE_ROOT_AND_NOBODY(user);
    fixtures::TempDrive d;
    giveTo(d.root(), *user);
    const RootOnlyFile secret;
    // Root's shell opens the file on 7 and leaves it open for the trace, as `exec 7<FILE` does.
    const std::string inner = "head -c 12 <&7 > \"$0\"/WINDOWS/FD7.TXT 2>&1; ls /proc/self/fd > \"$0\"/WINDOWS/FDS.TXT";
    const ProgramRun r =
        fixtures::runProgram({"sh", "-c", "exec 7<\"$0\"; exec \"$1\" --root \"$2\" --trace -- sh -c \"$3\" \"$2\"",
                              secret.path(), TORUMEK_PROGRAM, d.root(), inner},
                             kRootsEnv);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_FALSE(has(d.read("WINDOWS/FD7.TXT"), kSecret)) << d.read("WINDOWS/FD7.TXT");
    EXPECT_FALSE(has(r.out + r.err, kSecret));
    // Standard input, output and error, and ls's own listing of the folder.
    EXPECT_EQ(outputLines(d.read("WINDOWS/FDS.TXT")), (std::vector<std::string>{"0", "1", "2", "3"}));
}

TEST(RootRun, CtrlCReachesTheCommandInItsOwnSessionAndItsEndIsReported) {
    REQUIRE_ROOT_AND_NOBODY(user);
    fixtures::TempDrive d;
    giveTo(d.root(), *user);
    // The command sends the terminal's Ctrl-C to the trace, whose process group the terminal would signal.
    const ProgramRun interrupted =
        trace(d.root(), {"/bin/sh", "-c",
                         "awk '{print $6}' /proc/$$/stat /proc/$PPID/stat > \"$0\"/SID.TXT; echo $$ >> \"$0\"/SID.TXT; "
                         "(sleep 0.2; kill -INT $PPID) & sleep 5; echo late > \"$0\"/LATE.TXT",
                         d.host("WINDOWS")});
    EXPECT_EQ(interrupted.status, 1) << interrupted.out << interrupted.err;
    EXPECT_TRUE(has(interrupted.out, "command ended by signal 2")) << interrupted.out;
    EXPECT_TRUE(has(interrupted.out, "追加 =" + d.host("WINDOWS/SID.TXT"))) << interrupted.out;
    EXPECT_FALSE(d.exists("WINDOWS/LATE.TXT"));
    // The command leads a session of its own; the trace stays in the one it was started in.
    const std::vector<std::string> sessions = outputLines(d.read("WINDOWS/SID.TXT"));
    ASSERT_EQ(sessions.size(), 3u) << d.read("WINDOWS/SID.TXT");
    EXPECT_EQ(sessions[0], sessions[2]);
    EXPECT_NE(sessions[1], sessions[0]);

    const ProgramRun exited = trace(d.root(), {"/bin/sh", "-c", "exit 7"});
    EXPECT_EQ(exited.status, 0) << exited.out << exited.err;
    EXPECT_TRUE(has(exited.out, "command exit status: 7\n")) << exited.out;
}

// Pushes "X" into the input of the terminal on its standard output, and writes what came of it and of
// opening its controlling terminal into the file it is given.
const char* const kTiocstiProbe =
    "open(my $out, '>', $ARGV[0]) or die; my $byte = 'X';"
    "print $out (ioctl(STDOUT, 0x5412, $byte) ? 'pushed' : \"refused: $!\"), \"\\n\";"
    "print $out (open(my $tty, '<', '/dev/tty') ? 'has a terminal' : 'no terminal'), \"\\n\";";

TEST(RootRun, TheTracedCommandCannotPushInputIntoRootsTerminal) {
    REQUIRE_ROOT_AND_NOBODY(user);
    if (!fixtures::pseudoTerminalsAvailable()) GTEST_SKIP() << "no pseudo-terminals here";
    for (const char* tool : {"/usr/bin/perl", "/usr/bin/setpriv"})
        if (::access(tool, X_OK) != 0) GTEST_SKIP() << "the probe needs " << tool;
    fixtures::TempDrive d;
    giveTo(d.root(), *user);
    // The user on a terminal of its own can push input, where the kernel lets anyone.
    const std::string control = d.host("WINDOWS/CONTROL.TXT");
    fixtures::runOnTerminal(
        {"/usr/bin/setpriv", "--reuid=" + std::to_string(user->uid), "--regid=" + std::to_string(user->gid),
         "--clear-groups", "/usr/bin/perl", "-e", kTiocstiProbe, control},
        {"PATH=/usr/bin:/bin"});
    const std::vector<std::string> own = outputLines(readHostFile(control));
    ASSERT_EQ(own.size(), 2u) << readHostFile(control);
    ASSERT_EQ(own[1], "has a terminal");
    if (own[0] != "pushed") GTEST_SKIP() << "the kernel refuses TIOCSTI to everyone here (" << own[0] << ")";

    const std::string probe = d.host("WINDOWS/PROBE.TXT");
    const ProgramRun r = fixtures::runTorumekOnTerminal(
        {"--root", d.root(), "--trace", "--", "/usr/bin/perl", "-e", kTiocstiProbe, probe}, kRootsEnv);
    EXPECT_EQ(r.status, 1) << r.out;
    const std::vector<std::string> traced = outputLines(readHostFile(probe));
    ASSERT_EQ(traced.size(), 2u) << readHostFile(probe);
    EXPECT_EQ(traced[0].rfind("refused: ", 0), 0u) << traced[0];
    EXPECT_EQ(traced[1], "no terminal");
}

}  // namespace
}  // namespace torumek
