// A failed write says why in the system's words: a full disk at any of the
// check's writes ends the run as any failed write does (status 3, one line
// naming the step and the file), with strerror's text where the old line
// had only "cannot be read or written".
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "app/cli/exit_status.h"
#include "app/cli/locale_text.h"
#include "app/cli/run_report.h"
#include "support/faulty_file_system.h"
#include "support/store_checks.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "watch/change_check.h"

namespace torumek {
namespace {

using fixtures::crlf;
using fixtures::FaultyFileSystem;
using fixtures::TempDrive;

constexpr std::time_t kOldTime = 1793000000;  // November 2026
constexpr std::time_t kNewTime = 1797500000;  // December 2026

// Bases made on the 1st; then WIN.INI gains a line and SYSTEM a driver, so
// that a check on the 20th copies, lists and rewrites the date file.
void changedSinceTheFirst(TempDrive& d) {
    d.write("WINDOWS/WIN.INI", crlf({"[windows]", "load="}));
    d.write("WINDOWS/SYSTEM.INI", crlf({"[boot]", "shell=progman.exe"}));
    d.write("WINDOWS/SYSTEM/VGA.DRV", "MZ");
    for (const char* rel : {"WINDOWS/WIN.INI", "WINDOWS/SYSTEM.INI", "WINDOWS/SYSTEM/VGA.DRV"})
        d.setMtime(rel, kOldTime);
    d.clock().set(LocalDate{2026, 12, 1});
    ASSERT_FALSE(ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand).failure);
    d.write("WINDOWS/WIN.INI", crlf({"[windows]", "load=", "Beep=no"}));
    d.setMtime("WINDOWS/WIN.INI", kNewTime);
    d.write("WINDOWS/SYSTEM/NEW.DRV", "MZ");
    d.setMtime("WINDOWS/SYSTEM/NEW.DRV", kNewTime);
    d.clock().set(LocalDate{2026, 12, 20});
}

struct FullDiskCase {
    const char* label;
    const char* file;  // the store file whose write fails, as its host name is spelt
    const char* step;  // what the line says the run was doing
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.label; }

struct Ended {
    int status;
    std::string line;
};

// A check whose writes of `c.file` fail with `error`.
Ended checkFailingWith(const FullDiskCase& c, const FsError& error) {
    TempDrive d;
    changedSinceTheFirst(d);
    FaultyFileSystem faulty(d.fs());
    faulty.failWritesOf(c.file, error);
    Platform platform{faulty, d.clock(), d.programs()};
    const RunResult result = ChangeCheck(d.ui(), platform, CheckMode::OnDemand);
    EXPECT_TRUE(faulty.fired());
    if (!result.failure) return {exitStatusFor(result), {}};
    std::string line = failureLine(*result.failure, d.fs(), LocaleText("UTF-8"));
    // Each run has a drive of its own: the lines are compared without it.
    const std::string root = d.host("WINDOWS");
    if (const std::size_t at = line.find(root); at != std::string::npos) line.replace(at, root.size(), "{root}");
    return {exitStatusFor(result), line};
}

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, EndsTheRunAsBeforeNamingTheSystemsReason) {
    const FullDiskCase& c = GetParam();
    const Ended plain = checkFailingWith(c, FsStatus::Failed);
    const Ended full = checkFailingWith(c, FsError(FsStatus::Failed, ENOSPC, "writing", HostPath()));
    EXPECT_EQ(full.status, kExitEndedEarly);
    EXPECT_EQ(full.status, plain.status);
    EXPECT_EQ(full.line.rfind(std::string("torumek: ") + c.step + ": ", 0), 0u) << full.line;
    EXPECT_NE(full.line.find(std::string("/") + c.file + ": No space left on device\n"), std::string::npos)
        << full.line;
    // Only the reason differs from the line of a failure without one.
    std::string expected = plain.line;
    const std::string oldReason = "cannot be read or written";
    ASSERT_NE(expected.find(oldReason), std::string::npos) << expected;
    expected.replace(expected.find(oldReason), oldReason.size(), "No space left on device");
    EXPECT_EQ(full.line, expected);
}

INSTANTIATE_TEST_SUITE_P(Writes, FullDisk,
                         ::testing::Values(FullDiskCase{"file list", "NEW.LST", "writing the file list"},
                                           FullDiskCase{"store copy", "WIN.INI", "copying WIN.INI into the store"},
                                           FullDiskCase{"date file", "date.dat", "rewriting the date file"}),
                         fixtures::rowLabel<FullDiskCase>);

}  // namespace
}  // namespace torumek
