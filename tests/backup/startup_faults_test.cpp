// The start-up backups after a failed copy: the next start must still make
// the dated copies of what changed, as if the failed start had not been.
#include <gtest/gtest.h>

#include <cerrno>

#include "backup/startup_backups.h"
#include "support/fault_steps.h"
#include "support/faulty_file_system.h"
#include "support/store_checks.h"
#include "support/table_rows.h"

namespace torumek {
namespace {

using fixtures::FaultyFileSystem;
using fixtures::FsOp;
using fixtures::TempDrive;

constexpr std::time_t kT0 = 1796000000;

// Store copies made on earlier starts; since then all three files changed.
void changedSinceLastStart(TempDrive& d) {
    d.write("AUTOEXEC.BAT", "@ECHO OFF\r\n");
    d.write("CONFIG.SYS", "FILES=30\r\n");
    d.write("WINDOWS/reg.dat", "SHCC3.10 registration data");
    for (const char* f : {"AUTOEXEC.BAT", "CONFIG.SYS", "WINDOWS/reg.dat"}) d.setMtime(f, kT0);
    d.clock().set(LocalDate{2026, 12, 19});
    runStartupBackups(d.platform());
    runStartupBackups(d.platform());
    d.write("AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\DOS\r\n");
    d.write("CONFIG.SYS", "FILES=40\r\nBUFFERS=20\r\n");
    d.write("WINDOWS/reg.dat", "SHCC3.10 registration data, more");
    for (const char* f : {"AUTOEXEC.BAT", "CONFIG.SYS", "WINDOWS/reg.dat"}) d.setMtime(f, kT0 + 86400);
    d.clock().set(LocalDate{2026, 12, 20});
}

TEST(StartupBackupFaults, NextStartMakesTheDatedCopiesAllTheSame) {
    std::map<std::string, std::string> expected;
    {
        TempDrive clean;
        changedSinceLastStart(clean);
        EXPECT_FALSE(runStartupBackups(clean.platform()).failure);
        expected = fixtures::storeSnapshot(clean);
        ASSERT_TRUE(expected.count("261220.reg") && expected.count("261220.AUT") && expected.count("261220.CON"));
    }
    RunResult failed;
    fixtures::forEachFailingStep(
        FsOp::Copy, changedSinceLastStart, [&](TempDrive&, Platform& p) { failed = runStartupBackups(p); },
        [&](TempDrive& d) {
            // The run says which copy failed, for the command line.
            ASSERT_TRUE(failed.failure.has_value());
            EXPECT_EQ(failed.failure->path.rfind("C:\\WINDOWS\\TORUMEK\\", 0), 0u) << failed.failure->path;
            EXPECT_EQ(fixtures::leftTemporaryFiles(d), std::vector<std::string>{});
            EXPECT_FALSE(runStartupBackups(d.platform()).failure);
            EXPECT_EQ(fixtures::storeSnapshot(d), expected);
        });
}

// REG.DAT's length or time that cannot be read, on every try: the run ends
// naming the step and the system's reason, where it used to give none.
struct LookFaultCase {
    const char* label;
    bool time;  // modificationText() fails, else fileLength()
    int error;
    const char* step;
    const char* reason;
};

void PrintTo(const LookFaultCase& c, std::ostream* os) { *os << c.label; }

class RegDatLookFault : public ::testing::TestWithParam<LookFaultCase> {};

TEST_P(RegDatLookFault, EndsTheStartNamingTheReason) {
    const LookFaultCase& c = GetParam();
    TempDrive d;
    changedSinceLastStart(d);
    FaultyFileSystem faulty(d.fs());
    const FsError error(FsStatus::Failed, c.error, "looking at", d.host("WINDOWS/reg.dat"));
    if (c.time)
        faulty.failTimeOf("REG.DAT", error);
    else
        faulty.failLengthOf("REG.DAT", error);
    Platform platform{faulty, d.clock(), d.programs()};
    const RunResult result = runStartupBackups(platform);
    ASSERT_TRUE(faulty.fired());
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->step, c.step);
    EXPECT_EQ(result.failure->path, "C:\\WINDOWS\\reg.dat");
    EXPECT_EQ(result.failure->reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, RegDatLookFault,
    ::testing::Values(LookFaultCase{"length", false, EIO, "reading the length of REG.DAT", "Input/output error"},
                      LookFaultCase{"time", true, EACCES, "reading the time of REG.DAT", "Permission denied"}),
    fixtures::rowLabel<LookFaultCase>);

}  // namespace
}  // namespace torumek
