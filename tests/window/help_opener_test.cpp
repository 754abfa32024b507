// The help item's manual with a real opener that starts but cannot show
// it: its exit status, learnt once it ends, brings the box that names the
// manual; an opener that showed it brings none. Every opener is reaped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/window/launchers.h"
#include "platform/cp932.h"
#include "platform/headless_controls.h"
#include "support/programs_fixture.h"
#include "support/table_rows.h"

namespace torumek {
namespace {

struct OpenerCase {
    const char* name;
    const char* script;  // what the stand-in xdg-open does
    const char* status;  // in the box; "" for no box
};

void PrintTo(const OpenerCase& c, std::ostream* os) { *os << c.name; }

class HelpOpener : public ::testing::TestWithParam<OpenerCase> {};

TEST_P(HelpOpener, AnOpenerThatFailsBringsTheBoxNamingTheManual) {
    const OpenerCase& c = GetParam();
    fixtures::ProgramsFixture f(false);
    const std::filesystem::path manual = f.dir() / "share" / "doc" / "torumek" / "index.html";
    fixtures::writeHostFile(manual, "<html></html>");
    const std::filesystem::path opener = f.dir() / "failing" / "xdg-open";
    fixtures::writeHostFile(opener, std::string("#!/bin/sh\n") + c.script + "\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    HostPrograms programs(f.fsys(), driveTableForRoot(f.root().string()),
                          [&](const std::string& name) -> std::optional<std::string> {
                              if (name != "xdg-open") return std::nullopt;
                              return opener.string();
                          });
    programs.setManual(manual.string());
    FixedClock clock({2026, 12, 20});
    Platform platform{f.fsys(), clock, programs};
    HeadlessControls ui;

    HELP_Click(ui, platform);
    // Nothing yet: the handler did not wait for the opener.
    EXPECT_TRUE(ui.messages().empty());
    ASSERT_EQ(ui.readableWatches(), 1u);
    ASSERT_TRUE(ui.runWhenReadable(std::chrono::seconds(30)));

    if (*c.status == '\0') {
        EXPECT_TRUE(ui.messages().empty());
    } else {
        const Bytes text = sj("ヘルプ ファイル TORUMEK.HLP を開けませんでした。") + "\n" +
                           sj("マニュアルを表示できませんでした (xdg-open の終了ステータス ") + c.status + "):\n" +
                           manual.string();
        const std::vector<RecordedMessage> expected{{text, BoxStyle::Exclamation, "Torumek"}};
        EXPECT_EQ(ui.messages(), expected);
    }
    // Reaped, and nothing kept once its end was asked for.
    EXPECT_EQ(programs.runningCount(), 0u);
    EXPECT_EQ(ui.readableWatches(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, HelpOpener,
                         ::testing::Values(OpenerCase{"ShowsTheManual", "exit 0", ""},
                                           OpenerCase{"NoHandler", "exit 3", "3"},
                                           OpenerCase{"KilledBySignal", "kill -9 $$", "137"}),
                         torumek::fixtures::rowName);

}  // namespace
}  // namespace torumek
