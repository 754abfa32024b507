// The launchers over the host program starter: the registration editor's
// wait with a stand-in wine that runs until the test lets it end.
#include <gtest/gtest.h>

#include "app/window/launchers.h"
#include "platform/headless_controls.h"
#include "support/programs_fixture.h"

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

}  // namespace
}  // namespace torumek
