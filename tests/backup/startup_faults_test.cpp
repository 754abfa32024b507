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

// A length or time that cannot be read (REG.DAT's on every try, or that of
// AUTOEXEC.BAT or CONFIG.SYS, live or stored): the run ends naming the step,
// the file and the system's reason, where it used to give none.
struct LookFaultCase {
    const char* label;
    bool time;  // modificationText() fails, else fileLength()
    int error;
    const char* step;
    const char* reason;
    const char* path = "C:\\WINDOWS\\reg.dat";  // whose look fails
};

void PrintTo(const LookFaultCase& c, std::ostream* os) { *os << c.label; }

class RegDatLookFault : public ::testing::TestWithParam<LookFaultCase> {};

TEST_P(RegDatLookFault, EndsTheStartNamingTheReason) {
    const LookFaultCase& c = GetParam();
    TempDrive d;
    changedSinceLastStart(d);
    FaultyFileSystem faulty(d.fs());
    const FsError error(FsStatus::Failed, c.error, "looking at", HostPath("/some/host/path"));
    if (c.time)
        faulty.failTimeOf(c.path, error);
    else
        faulty.failLengthOf(c.path, error);
    Platform platform{faulty, d.clock(), d.programs()};
    const RunResult result = runStartupBackups(platform);
    ASSERT_TRUE(faulty.fired());
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->step, c.step);
    EXPECT_EQ(result.failure->path, c.path);
    EXPECT_EQ(result.failure->reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, RegDatLookFault,
    ::testing::Values(LookFaultCase{"length", false, EIO, "reading the length of REG.DAT", "Input/output error"},
                      LookFaultCase{"time", true, EACCES, "reading the time of REG.DAT", "Permission denied"},
                      LookFaultCase{"autoexec_live_time", true, EACCES, "reading the time of AUTOEXEC.BAT",
                                    "Permission denied", "C:\\AUTOEXEC.BAT"},
                      LookFaultCase{"autoexec_store_copy_time", true, EIO, "reading the time of AUTOEXEC.BAT",
                                    "Input/output error", "C:\\WINDOWS\\TORUMEK\\AUTOEXEC.BAT"},
                      LookFaultCase{"config_live_length", false, EIO, "reading the length of CONFIG.SYS",
                                    "Input/output error", "C:\\CONFIG.SYS"},
                      LookFaultCase{"config_store_copy_length", false, EACCES, "reading the length of CONFIG.SYS",
                                    "Permission denied", "C:\\WINDOWS\\TORUMEK\\CONFIG.SYS"}),
    fixtures::rowLabel<LookFaultCase>);

}  // namespace
}  // namespace torumek
