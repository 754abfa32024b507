// The launchers over the host program starter: the registration editor's
// wait with a stand-in wine that runs until the test lets it end; the help
// item's viewer and manual, with a stand-in opener or none.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "app/window/launchers.h"
#include "platform/cp932.h"
#include "platform/headless_controls.h"
#include "support/programs_fixture.h"
#include "support/table_rows.h"

namespace torumek {
namespace {

using fixtures::ProgramsFixture;

// Here a separate process decides how long the wait lasts, so the number of turns is not fixed.
// The test can ask only for at least three, with the window disabled in each.
TEST(LaunchersOnHost, Command10WaitsForTheEditorWithTheWindowDisabled) {
    ProgramsFixture f(true);
    HostPrograms programs = f.programs({"wine"});
    FixedClock clock({2026, 12, 20});
    Platform platform{f.fsys(), clock, programs};
    HeadlessControls ui;
    std::vector<bool> enabledDuringWait;
    bool doneBeforeRelease = false;
    ui.onProcessEvents = [&] {
        enabledDuringWait.push_back(ui.formEnabled());
        // The third turn lets the editor end. Equality makes the release happen once, though more
        // turns may follow until the process is gone; done is read first to show that it was still
        // running.
        if (enabledDuringWait.size() == 3) {
            doneBeforeRelease = f.done("");
            f.release("");
        }
    };

    Command10_Click(ui, platform);

    EXPECT_TRUE(ui.formEnabled());
    ASSERT_GE(enabledDuringWait.size(), 3u);
    EXPECT_EQ(enabledDuringWait, std::vector<bool>(enabledDuringWait.size(), false));
    EXPECT_FALSE(doneBeforeRelease);
    EXPECT_TRUE(f.done(""));
    EXPECT_EQ(f.argsOf(""), std::vector<std::string>{"REGEDIT.EXE"});
    EXPECT_TRUE(ui.messages().empty());
}

// Wine can be looked up here, but the fixture is made without a Wine prefix, and that alone must
// make the start fail: one message, no turn of the event loop and the window still enabled.
TEST(LaunchersOnHost, Command10ThatCannotStartLeavesTheWindowEnabled) {
    ProgramsFixture f(false);
    HostPrograms programs = f.programs({"wine", "xdg-open"});
    FixedClock clock({2026, 12, 20});
    Platform platform{f.fsys(), clock, programs};
    HeadlessControls ui;
    Command10_Click(ui, platform);
    EXPECT_TRUE(ui.formEnabled());
    EXPECT_EQ(ui.processEventsCalls(), 0);
    EXPECT_EQ(ui.messages().size(), 1u);
}

// The process ids the opener stand-in wrote, once it has written `count`.
std::vector<std::string> openerPids(const ProgramsFixture& f, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (true) {
        std::vector<std::string> pids;
        std::istringstream lines(fixtures::readHostFile(f.log() / "opener-pids"));
        for (std::string line; std::getline(lines, line);) pids.push_back(line);
        if (pids.size() >= count || std::chrono::steady_clock::now() > deadline) return pids;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Whether the process is still there, defunct or not, after it had the time
// to end and be reaped.
bool stillThere(const std::string& pid) {
    const std::filesystem::path proc = "/proc/" + pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::filesystem::exists(proc) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(proc);
}

struct HelpCase {
    const char* name;
    bool helpFile;       // TORUMEK.HLP in WINDOWS
    bool opener;         // xdg-open on PATH
    const char* opened;  // what the opener was given, below the fixture's folder; "" for nothing
};

class HelpOnHost : public ::testing::TestWithParam<HelpCase> {};

// Each click starts a child the window never waits for; each is reaped while
// the window still runs. Without an opener the box names the manual.
TEST_P(HelpOnHost, ReapsEveryChildAndNamesTheManualWithoutAnOpener) {
    const HelpCase& c = GetParam();
    ProgramsFixture f(false);
    if (c.helpFile) fixtures::writeHostFile(f.root() / "WINDOWS" / "TORUMEK.HLP", "?_");
    const std::filesystem::path manual = f.dir() / "share" / "doc" / "torumek" / "index.html";
    fixtures::writeHostFile(manual, "<html></html>");
    std::filesystem::create_directories(f.dir() / "empty");
    HostPrograms programs(f.fsys(), driveTableForRoot(f.root().string()), findOnPath);
    programs.setManual(manual.string());
    FixedClock clock({2026, 12, 20});
    Platform platform{f.fsys(), clock, programs};
    HeadlessControls ui;

    const char* path = std::getenv("PATH");
    const std::string savedPath = path ? path : "";
    ::setenv("PATH", (c.opener ? f.dir() / "bin" : f.dir() / "empty").c_str(), 1);
    HELP_Click(ui, platform);
    HELP_Click(ui, platform);
    ::setenv("PATH", savedPath.c_str(), 1);

    if (*c.opened == '\0') {
        const Bytes text = sj("ヘルプ ファイル TORUMEK.HLP を開けませんでした。") + "\n" +
                           sj("マニュアルを開くプログラムも見つかりません:") + "\n" + manual.string();
        EXPECT_EQ(ui.messages(), std::vector<RecordedMessage>(2, {text, BoxStyle::Exclamation, "Torumek"}));
        EXPECT_FALSE(std::filesystem::exists(f.log() / "opened"));
        return;
    }
    EXPECT_TRUE(ui.messages().empty());
    const std::vector<std::string> pids = openerPids(f, 2);
    ASSERT_EQ(pids.size(), 2u);
    for (const std::string& pid : pids) EXPECT_FALSE(stillThere(pid)) << "child " << pid << " was never reaped";
    const std::string opened = (f.dir() / c.opened).string();
    EXPECT_EQ(fixtures::splitNul(fixtures::readHostFile(f.log() / "opened")), std::vector<std::string>(2, opened));
}

INSTANTIATE_TEST_SUITE_P(Cases, HelpOnHost,
                         ::testing::Values(HelpCase{"TheHelpFileInTheViewer", true, true, "plain/WINDOWS/TORUMEK.HLP"},
                                           HelpCase{"TheManualInstead", false, true, "share/doc/torumek/index.html"},
                                           HelpCase{"NoOpenerNamesTheManual", false, false, ""}),
                         torumek::fixtures::rowName);

}  // namespace
}  // namespace torumek
