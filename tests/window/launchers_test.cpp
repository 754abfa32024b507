/*
 * Runs the window's launcher handlers against fake programs and checks what they start, how they
 * wait and what they tell the user. A temporary drive supplies the file system, clock and
 * recording controls, and a test calls the handler directly, then reads what was recorded. For the
 * registration editor a scripted series of usage counts takes the place of running processes, so
 * the length of the wait is fixed by the script. The help tests use the drive's own fake programs,
 * whose flags decide whether the viewer or the manual opens.
 */
#include "app/window/launchers.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "app/window/install_layout.h"
#include "platform/cp932.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

using fixtures::TempDrive;

// Reports a scripted series of usage counts, one per question.
class ScriptedPrograms final : public Programs {
public:
    // The counts are used up front to back, one for each moduleUsage call. Once they run out the
    // answer is 0, so a handler that asks too often still ends its wait instead of hanging the
    // test.
    explicit ScriptedPrograms(std::deque<int> usage) : usage_(std::move(usage)) {}
    std::optional<ProcessHandle> start(const CommandLine& command, int windowStyle) override {
        started.push_back(command.text());
        styles.push_back(windowStyle);
        // Starting succeeds whatever the command, with the arbitrary id 7. Finding 7 in
        // handlesAsked later proves that the wait asks about the handle it was given here.
        return ProcessHandle{7, {}};
    }
    int moduleUsage(ProcessHandle h) override {
        handlesAsked.push_back(h.id);
        if (usage_.empty()) return 0;
        const int u = usage_.front();
        usage_.pop_front();
        return u;
    }
    int exitDescriptor(ProcessHandle) override { return -1; }

    std::vector<Bytes> started;
    std::vector<int> styles;
    std::vector<int> handlesAsked;

private:
    std::deque<int> usage_;
};

// The script {2, 2, 1, 0} gives four questions with a turn of the event loop after each non-zero
// answer: 2, turn, 2, turn, 1, turn, 0, done. Hence three recorded turns and four recorded
// handles.
TEST(Command10Click, WaitsDisabledUntilNoCopyOfTheEditorRuns) {
    TempDrive d;
    // Another copy already runs: the count goes 2, 1 and only then 0.
    ScriptedPrograms programs({2, 2, 1, 0});
    Platform platform{d.fs(), d.clock(), programs};
    std::vector<bool> enabledDuringWait;
    // Must be set before the click, because the handler does its whole wait inside that one call.
    // Sampling within the turn is the only way to see the disabled state, which is undone by the
    // time the call returns.
    d.ui().onProcessEvents = [&] { enabledDuringWait.push_back(d.ui().formEnabled()); };

    Command10_Click(d.ui(), platform);

    // The expected text ends in a space although no argument follows it; the comparison is exact,
    // so dropping that space fails the test.
    EXPECT_EQ(programs.started, std::vector<Bytes>{"REGEDIT.EXE "});
    EXPECT_EQ(programs.styles, std::vector<int>{1});
    EXPECT_EQ(enabledDuringWait, std::vector<bool>(3, false));
    EXPECT_EQ(programs.handlesAsked, std::vector<int>(4, 7));
    EXPECT_TRUE(d.ui().formEnabled());
    EXPECT_TRUE(d.ui().messages().empty());
}

// The first answer is already 0, so the usage must be asked before the event loop gets a turn; a
// loop that turned first would count one call here.
TEST(Command10Click, AnEditorThatEndedAtOnceNeedsNoTurn) {
    TempDrive d;
    ScriptedPrograms programs({0});
    Platform platform{d.fs(), d.clock(), programs};
    Command10_Click(d.ui(), platform);
    EXPECT_EQ(d.ui().processEventsCalls(), 0);
    EXPECT_TRUE(d.ui().formEnabled());
}

TEST(Command10Click, AFailedStartLeavesTheWindowEnabledAndTells) {
    TempDrive d;
    // Uses the drive's own programs, since ScriptedPrograms cannot refuse a start.
    d.programs().failStarts = true;
    Command10_Click(d.ui(), d.platform());
    EXPECT_TRUE(d.ui().formEnabled());
    EXPECT_EQ(d.ui().processEventsCalls(), 0);
    const std::vector<RecordedMessage> expected{
        {sj("登録エディタ REGEDIT.EXE を起動できませんでした。"), BoxStyle::Exclamation, "Torumek"}};
    EXPECT_EQ(d.ui().messages(), expected);
}

TEST(HelpClick, StartsTheViewerEachTimeWithoutWaiting) {
    TempDrive d;
    HELP_Click(d.ui(), d.platform());
    HELP_Click(d.ui(), d.platform());
    // An assertion that stops the test, so that the loop below can't pass by running over an empty
    // list.
    ASSERT_EQ(d.programs().started.size(), 2u);
    for (const CommandLine& c : d.programs().started) {
        EXPECT_EQ(c.program, "Winhelp");
        EXPECT_EQ(c.argument, "TORUMEK.HLP");
        EXPECT_EQ(c.text(), "Winhelp TORUMEK.HLP");
    }
    EXPECT_EQ(d.programs().styles, (std::vector<int>{1, 1}));
    EXPECT_EQ(d.ui().processEventsCalls(), 0);
    EXPECT_TRUE(d.ui().formEnabled());
    EXPECT_TRUE(d.ui().messages().empty());
}

// One row of the fallback table: the first two flags set up the fake programs, the last two fields
// are the outcome expected. The manual is requested only after the viewer fails, so manualRequests
// is 0 in the first row and 1 in the others, whether or not the manual then opens.
struct HelpFallbackCase {
    const char* name;
    bool viewerStarts;
    bool manualOpens;
    int manualRequests;
    bool failureBox;
};

class HelpFallback : public ::testing::TestWithParam<HelpFallbackCase> {};

TEST_P(HelpFallback, TheManualStandsInForAMissingHelpFile) {
    const HelpFallbackCase& c = GetParam();
    TempDrive d;
    d.programs().failStarts = !c.viewerStarts;
    d.programs().manualOpens = c.manualOpens;
    HELP_Click(d.ui(), d.platform());
    EXPECT_EQ(d.programs().manualRequests, c.manualRequests);
    // Stays empty unless the row expects a box, so the comparison below also catches a message
    // shown when the manual did open.
    std::vector<RecordedMessage> expected;
    if (c.failureBox)
        expected.push_back({sj("ヘルプ ファイル TORUMEK.HLP を開けませんでした。"), BoxStyle::Exclamation, "Torumek"});
    EXPECT_EQ(d.ui().messages(), expected);
    EXPECT_TRUE(d.ui().formEnabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, HelpFallback,
                         ::testing::Values(HelpFallbackCase{"HelpFileOpens", true, true, 0, false},
                                           HelpFallbackCase{"ManualInstead", false, true, 1, false},
                                           HelpFallbackCase{"NeitherOpens", false, false, 1, true}),
                         torumek::fixtures::rowName);

// For /usr/libexec/torumek/torumek-window the first candidate lies under the program's own
// directory and the second under /usr, two levels further up. The order matters, as the build tree
// case looks at index 0 alone.
TEST(ManualCandidates, BesideABuildTreeProgramAndUnderTheInstallPrefix) {
    EXPECT_EQ(manualCandidates("/usr/libexec/torumek/torumek-window"),
              (std::vector<std::string>{"/usr/libexec/torumek/share/doc/torumek/index.html",
                                        "/usr/share/doc/torumek/index.html"}));
    EXPECT_EQ(manualCandidates("/src/build/torumek-window")[0], "/src/build/share/doc/torumek/index.html");
}

TEST(VerClick, ShowsTheVersionWithItsIdeographicSpace) {
    TempDrive d;
    VER_Click(d.ui(), d.platform());
    ASSERT_EQ(d.ui().messages().size(), 1u);
    const RecordedMessage& m = d.ui().messages()[0];
    EXPECT_EQ(m.style, BoxStyle::Plain);
    EXPECT_EQ(m.title, sj("バージョン"));
    // The bytes 81 40 are the ideographic space in code page 932. The comparison is made on bytes,
    // so an ordinary space in its place would fail.
    const Bytes head = "Torumek Ver1.6\x81\x40";
    // Strictly greater, because some text has to follow the space; it also keeps the substr below
    // within the message.
    ASSERT_GT(m.text.size(), head.size());
    EXPECT_EQ(m.text.substr(0, head.size()), head);
    EXPECT_EQ(m.text.find('\n'), Bytes::npos);
    EXPECT_TRUE(d.programs().started.empty());
}

}  // namespace
}  // namespace torumek
