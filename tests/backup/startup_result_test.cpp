// What the start-up backups hand back to the command line.
#include <gtest/gtest.h>

#include <filesystem>

#include "backup/startup_backups.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

using namespace torumek;
using torumek::fixtures::TempDrive;

namespace {

// The expected copy names carry 261220, while this time falls on 30 November 2026 in UTC: the date
// in a name does not follow the source file's own time.
constexpr std::time_t kT0 = 1796000000;

struct LiveFiles : TempDrive {
    LiveFiles() {
        write("AUTOEXEC.BAT", "@ECHO OFF\r\n");
        write("CONFIG.SYS", "FILES=30\r\n");
        write("WINDOWS/reg.dat", "SHCC3.10 registration data");
        // Times are set after the writes, because writing a file renews its time. A test can then
        // make one file look changed by moving its time alone.
        for (const char* f : {"AUTOEXEC.BAT", "CONFIG.SYS", "WINDOWS/reg.dat"}) setMtime(f, kT0);
    }
    // The store stays on the drive between calls, so what a run reports depends on how many runs
    // went before it.
    RunResult start() { return runStartupBackups(platform()); }
};

}  // namespace

TEST(StartupResult, ListsTheDatedCopiesMade) {
    LiveFiles d;
    // Filling the store counts as no change: the first two runs only make the copies that later
    // runs compare against.
    EXPECT_EQ(d.start().outcome(), RunResult::Outcome::NoChange);
    EXPECT_EQ(d.start().outcome(), RunResult::Outcome::NoChange);  // makes the REG.DAT store copy
    // AUTOEXEC.BAT gets a new time with the same text, while CONFIG.SYS grows from 10 to 22 bytes.
    // Either kind of change is enough for a dated copy.
    d.setMtime("AUTOEXEC.BAT", kT0 + 60);
    d.write("CONFIG.SYS", "FILES=40\r\nBUFFERS=20\r\n");
    const RunResult r = d.start();
    EXPECT_EQ(r.outcome(), RunResult::Outcome::Changed);
    // The order is part of the result: AUTOEXEC.BAT comes before CONFIG.SYS. The untouched reg.dat
    // adds no entry.
    EXPECT_EQ(r.datedCopies,
              (std::vector<Bytes>{"C:\\WINDOWS\\TORUMEK\\261220.AUT", "C:\\WINDOWS\\TORUMEK\\261220.CON"}));
    EXPECT_FALSE(r.failure);
}

TEST(StartupResult, ADriveWithoutTheLiveFilesIsNoFailure) {
    TempDrive d;  // as a fresh Wine prefix: no AUTOEXEC.BAT, CONFIG.SYS or REG.DAT
    // The second pass matters because the registry file's store copy is made on the second run, so
    // a missing REG.DAT could go unnoticed in a single run.
    for (int i = 0; i < 2; ++i) {
        const RunResult r = runStartupBackups(d.platform());
        EXPECT_EQ(r.outcome(), RunResult::Outcome::NoChange);
    }
}

TEST(StartupResult, ACopyThatCannotBeWrittenEndsEarlyNamingIt) {
    LiveFiles d;
    d.start();
    d.start();
    d.setMtime("AUTOEXEC.BAT", kT0 + 60);
    d.write("WINDOWS/TORUMEK/261220.AUT", "old");
    // The file already holds the name that the new dated copy needs, and being read-only it makes
    // that write fail.
    d.setReadOnly("WINDOWS/TORUMEK/261220.AUT");
    const RunResult r = d.start();
    EXPECT_EQ(r.outcome(), RunResult::Outcome::EndedEarly);
    // An assertion that stops the test, since the lines below dereference the failure.
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(r.failure->step, "making the dated copy");
    EXPECT_EQ(r.failure->path, "C:\\WINDOWS\\TORUMEK\\261220.AUT");
    EXPECT_EQ(r.failure->reason, "read-only");
    // A copy that failed is not listed, so the command line does not report it as made.
    EXPECT_TRUE(r.datedCopies.empty());
}

// A store copy that is there but cannot be read (here a folder) ends its own
// step only: the other files still get their dated copies, and the run says
// at the end that it ended early.
struct UnreadableCopyCase {
    const char* label;
    const char* storeCopy;
    // Compared in order and with case, so the lower-case ending of 261220.reg counts too.
    std::vector<Bytes> dated;
};

void PrintTo(const UnreadableCopyCase& c, std::ostream* os) { *os << c.label; }

class UnreadableStoreCopy : public ::testing::TestWithParam<UnreadableCopyCase> {};

TEST_P(UnreadableStoreCopy, EndsOnlyItsOwnStep) {
    const UnreadableCopyCase& c = GetParam();
    LiveFiles d;
    d.start();
    d.start();
    // The file has to go first, because a folder cannot be made under a name that is still taken.
    d.remove(std::string("WINDOWS/TORUMEK/") + c.storeCopy);
    d.mkdir(std::string("WINDOWS/TORUMEK/") + c.storeCopy);
    d.setMtime("AUTOEXEC.BAT", kT0 + 60);
    d.write("CONFIG.SYS", "FILES=40\r\nBUFFERS=20\r\n");
    // Now all three live files differ from their store copies, so a dated copy absent from the
    // result can only be due to the unreadable one.
    d.setMtime("WINDOWS/reg.dat", kT0 + 60);
    const RunResult r = d.start();
    EXPECT_EQ(r.datedCopies, c.dated);
    EXPECT_EQ(r.outcome(), RunResult::Outcome::EndedEarly);
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(r.failure->step, "reading the store copy");
    EXPECT_EQ(r.failure->path, std::string("C:\\WINDOWS\\TORUMEK\\") + c.storeCopy);
    // The run must leave the folder as it found it and not replace it with a fresh store copy.
    EXPECT_TRUE(std::filesystem::is_directory(d.host(std::string("WINDOWS/TORUMEK/") + c.storeCopy)));
}

INSTANTIATE_TEST_SUITE_P(
    StartupResult, UnreadableStoreCopy,
    ::testing::Values(UnreadableCopyCase{"AUTOEXEC.BAT",
                                         "AUTOEXEC.BAT",
                                         {"C:\\WINDOWS\\TORUMEK\\261220.reg", "C:\\WINDOWS\\TORUMEK\\261220.CON"}},
                      UnreadableCopyCase{"CONFIG.SYS",
                                         "CONFIG.SYS",
                                         {"C:\\WINDOWS\\TORUMEK\\261220.reg", "C:\\WINDOWS\\TORUMEK\\261220.AUT"}}),
    torumek::fixtures::rowLabel<UnreadableCopyCase>);
