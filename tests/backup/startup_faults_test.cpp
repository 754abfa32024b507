// The start-up backups after a failed copy: the next start must still make
// the dated copies of what changed, as if the failed start had not been.
#include <gtest/gtest.h>

#include "backup/startup_backups.h"
#include "support/fault_steps.h"
#include "support/store_checks.h"

namespace torumek {
namespace {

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

}  // namespace
}  // namespace torumek
