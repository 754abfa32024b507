// A child run beside the caller: how it ended, what it wrote on standard output, and that nothing of ours
// is left open in it or left unreaped after it.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/child_process.h"
#include "platform/login_environment.h"
#include "support/table_rows.h"

namespace torumek {
namespace {

CommandEnd waitFor(RunningChild& child) {
    while (!child.ended()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return child.end();
}

struct EndCase {
    const char* name;
    const char* script;
    CommandEnd::Kind kind;
    int code;
    std::string output;
};

class RunningChildEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(RunningChildEnd, TellsHowItEndedAndWhatItWrote) {
    const EndCase& c = GetParam();
    ChildSetup setup{environmentWith({})};
    setup.keepOutput = true;
    std::optional<RunningChild> child = RunningChild::start("/bin/sh", {"sh", "-c", c.script}, setup);
    ASSERT_TRUE(child);
    const CommandEnd end = waitFor(*child);
    EXPECT_EQ(end.kind, c.kind);
    EXPECT_EQ(end.code, c.code);
    EXPECT_EQ(child->output(), c.output);
    // Reaped: no child of ours is left to wait for.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunningChildEnd,
    ::testing::Values(EndCase{"ExitStatus", "printf 'a\\000b'; echo not-this >&2; exit 7", CommandEnd::Kind::Exited, 7,
                              std::string("a\0b", 3)},
                      EndCase{"Signal", "echo x; kill -TERM $$", CommandEnd::Kind::Signalled, SIGTERM, "x\n"},
                      // Far past one read's buffer, and nobody reads it while the child writes.
                      EndCase{"LongOutput", "head -c 300000 /dev/zero | tr '\\0' y", CommandEnd::Kind::Exited, 0,
                              std::string(300000, 'y')},
                      // The descriptor that keeps the output is not among the child's own.
                      EndCase{"OnlyStandardDescriptors", "ls /proc/$$/fd", CommandEnd::Kind::Exited, 0, "0\n1\n2\n"}),
    fixtures::rowName);

TEST(RunningChild, ThatCannotStartSaysWhy) {
    std::string why;
    EXPECT_FALSE(RunningChild::start("/nonexistent/program", {"program"}, ChildSetup{environmentWith({})}, &why));
    EXPECT_EQ(why, "No such file or directory");
}

TEST(RunningChild, StoppedIsKilledAndReaped) {
    std::optional<RunningChild> child =
        RunningChild::start("/bin/sleep", {"sleep", "60"}, ChildSetup{environmentWith({})});
    ASSERT_TRUE(child);
    EXPECT_FALSE(child->ended());
    child->stop();
    EXPECT_TRUE(child->ended());
    EXPECT_EQ(child->end().kind, CommandEnd::Kind::Signalled);
    EXPECT_EQ(child->end().code, SIGKILL);
    // Without keepOutput there is nothing to read back.
    EXPECT_EQ(child->output(), std::nullopt);
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

}  // namespace
}  // namespace torumek
