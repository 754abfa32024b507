/*
 * Checks when a demo drive is made, kept, remade or refused, and the exit codes and dates that go
 * with it. The folder tests call generate on a GeneratedDrive and compare its outcome with what is
 * then on disk: a complete drive is kept unless forced, an incomplete one or an empty folder is
 * filled, and foreign content is refused even with force. The command test runs its rows in order
 * against one folder, so each row sees what the earlier ones left. The last tests pass fixed local
 * times to the date functions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "demo_command.h"
#include "generated_drive.h"
#include "support/table_rows.h"

using namespace torumek;
using torumek::fixtures::GeneratedDrive;

namespace {

TEST(DemoDriveFolder, CompleteDriveIsLeftAloneUnlessForced) {
    GeneratedDrive drive;
    // Paths given to write, mtime and remove start at the temporary root and so name demo, while
    // has looks inside the demo folder.
    ASSERT_EQ(drive.generate().outcome, demo::DemoOutcome::Made);
    // A trace of use: a run that remade the drive would lose it.
    drive.write("demo/WINDOWS/TORUMEK/SRH", "SRH\r\n");
    const std::time_t winIni = drive.mtime("demo/WINDOWS/WIN.INI");

    EXPECT_EQ(drive.generate().outcome, demo::DemoOutcome::AlreadyComplete);
    EXPECT_TRUE(drive.has("WINDOWS/TORUMEK/SRH"));
    EXPECT_EQ(drive.mtime("demo/WINDOWS/WIN.INI"), winIni);

    // Force is the one difference from the call before; the SRH file must be gone, which shows a
    // new drive and not a repair in place.
    EXPECT_EQ(drive.generate(true).outcome, demo::DemoOutcome::Made);
    EXPECT_FALSE(drive.has("WINDOWS/TORUMEK/SRH"));
    EXPECT_TRUE(demo::isCompleteDemoDrive(drive.host("demo")));
    // The drive is built beside the folder and moved in; nothing is left over.
    for (const auto& e : std::filesystem::directory_iterator(drive.root()))
        EXPECT_EQ(e.path().filename().string().find(".demo.new-"), std::string::npos) << e.path();
}

TEST(DemoDriveFolder, IncompleteDemoDriveIsRemade) {
    GeneratedDrive drive;
    ASSERT_EQ(drive.generate().outcome, demo::DemoOutcome::Made);
    // One missing file is enough to make the drive incomplete. The folder still counts as a demo
    // drive, so it is remade without force, where foreign content would be refused.
    drive.remove("demo/WINDOWS/TORUMEK/date.dat");
    EXPECT_FALSE(demo::isCompleteDemoDrive(drive.host("demo")));
    EXPECT_EQ(drive.generate().outcome, demo::DemoOutcome::Made);
    EXPECT_TRUE(drive.has("WINDOWS/TORUMEK/date.dat"));
}

TEST(DemoDriveFolder, EmptyFolderIsFilled) {
    GeneratedDrive drive;
    drive.mkdir("demo");
    EXPECT_EQ(drive.generate().outcome, demo::DemoOutcome::Made);
    EXPECT_TRUE(demo::isCompleteDemoDrive(drive.host("demo")));
}

// The kept path starts at the temporary root, which lets a row put a plain file where the demo
// folder would be.
struct ForeignCase {
    const char* label;
    const char* kept;  // written before, must still hold "keep"
};

// GoogleTest finds this by argument-dependent lookup and prints the label in failure messages in
// place of the struct's raw bytes.
void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.label; }

class ForeignFolder : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignFolder, IsNeverTouched) {
    const ForeignCase& c = GetParam();
    GeneratedDrive drive;
    drive.write(c.kept, "keep");
    // Both passes use the same folder, so the forced one also meets whatever the unforced refusal
    // left behind.
    for (bool force : {false, true}) {
        SCOPED_TRACE(force);
        const auto result = drive.generate(force);
        EXPECT_EQ(result.outcome, demo::DemoOutcome::Refused) << result.message;
        EXPECT_FALSE(drive.exists("demo/.torumek-demo"));
    }
    EXPECT_FALSE(drive.exists("demo/WINDOWS/TORUMEK"));
    EXPECT_EQ(drive.read(c.kept), "keep");
}

// A real drive holds WINDOWS, but it is not ours to remake.
INSTANTIATE_TEST_SUITE_P(DemoDriveFolder, ForeignFolder,
                         ::testing::Values(ForeignCase{"notes in the folder", "demo/notes.txt"},
                                           ForeignCase{"a real drive", "demo/WINDOWS/WIN.INI"},
                                           ForeignCase{"a file in place of the folder", "demo"}),
                         torumek::fixtures::rowLabel<ForeignCase>);

TEST(DemoDriveCommand, ArgumentsAndExitCodes) {
    GeneratedDrive drive;
    const std::string dir = drive.host("demo");
    const std::time_t now = demo::localTime(GeneratedDrive::kToday, 12, 0, 0);
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;  // on stdout for 0, on stderr otherwise
    };
    // The order of the rows matters. The usage errors come first and must make nothing, or the
    // first plain {dir} would not say "made in"; the second finds that drive complete, and --force
    // makes it again. Wrong arguments end with 2, a refused folder with 1.
    const Case cases[] = {
        {{}, 2, "usage: torumek-demo-drive"},
        {{"--bogus", dir}, 2, "unknown option --bogus"},
        {{dir, dir + "2"}, 2, "usage:"},
        {{"--help"}, 0, "usage:"},
        {{dir}, 0, "demo drive made in"},
        {{dir}, 0, "is complete; nothing to do"},
        {{"--force", dir}, 0, "demo drive made in"},
        {{drive.host("WINDOWS")}, 1, "not a demo drive"},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        const int code = demo::runDemoDriveCommand(c.args, now, out, err);
        // The trace is set after the call because it quotes what the command printed.
        SCOPED_TRACE(out.str() + err.str());
        EXPECT_EQ(code, c.code);
        // The stream is picked by the code returned, not the one expected, so a wrong code does
        // not also hide the message.
        EXPECT_NE((code == 0 ? out : err).str().find(c.says), std::string::npos);
    }
    EXPECT_TRUE(demo::isCompleteDemoDrive(dir));
}

struct InstallTimeCase {
    const char* label;
    int hour, minute;
    int expectHour, expectMinute;
};

void PrintTo(const InstallTimeCase& c, std::ostream* os) { *os << c.label; }

class InstallTime : public ::testing::TestWithParam<InstallTimeCase> {};

// The install time is ten minutes before the run, 15:20 for 15:30, but stays on the same day: for
// 0:04 it would fall at 23:54 the day before, so midnight is expected.
TEST_P(InstallTime, IsJustBeforeTheRunOnTheSameDay) {
    const InstallTimeCase& c = GetParam();
    const std::time_t now = demo::localTime(GeneratedDrive::kToday, c.hour, c.minute, 0);
    EXPECT_EQ(demo::installTimeBefore(now), demo::localTime(GeneratedDrive::kToday, c.expectHour, c.expectMinute, 0));
}

INSTANTIATE_TEST_SUITE_P(DemoDriveCommand, InstallTime,
                         ::testing::Values(InstallTimeCase{"afternoon", 15, 30, 15, 20},
                                           InstallTimeCase{"just after midnight", 0, 4, 0, 0}),
                         torumek::fixtures::rowLabel<InstallTimeCase>);

TEST(DemoDriveCommand, TheBasesOfARunInJanuaryAreOfDecember) {
    // Fourteen days before 3 January 2027 is 20 December 2026, so the month and the year must both
    // step back.
    const auto days = demo::demoDaysFor(demo::localTime({2027, 1, 3}, 9, 0, 0));
    EXPECT_EQ(days.earlier.year, 2026);
    EXPECT_EQ(days.earlier.month, 12);
    EXPECT_EQ(days.earlier.day, 20);
}

}  // namespace
