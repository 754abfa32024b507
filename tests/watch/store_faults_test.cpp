// A failure at any write or read step of a change check run must leave a
// store from which the next run still reports the change: nothing the date
// file names may be missing, no store copy may be lost.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/cp932.h"
#include "support/faulty_file_system.h"
#include "support/store_checks.h"
#include "support/temp_drive.h"
#include "watch/change_check.h"
#include "watch/date_file_failure.h"

namespace torumek {
namespace {

using fixtures::crlf;
using fixtures::dateFileFaults;
using fixtures::dateFileLines;
using fixtures::FaultyFileSystem;
using fixtures::FsOp;
using fixtures::leftTemporaryFiles;
using fixtures::TempDrive;

constexpr std::time_t kOldTime = 1793000000;  // November 2026
constexpr std::time_t kNewTime = 1797500000;  // December 2026

void writeLive(TempDrive& d, const std::string& rel, const std::string& bytes, std::time_t t) {
    d.write(rel, bytes);
    d.setMtime(rel, t);
}

// Bases made on the 1st; then WIN.INI gains a line and SYSTEM a driver.
// The clock stands on the 20th.
void changedSinceTheFirst(TempDrive& d) {
    writeLive(d, "WINDOWS/WIN.INI", crlf({"[windows]", "load=", "Beep=yes"}), kOldTime);
    writeLive(d, "WINDOWS/SYSTEM.INI", crlf({"[boot]", "shell=progman.exe"}), kOldTime);
    writeLive(d, "WINDOWS/NOTEPAD.EXE", "MZ", kOldTime);
    writeLive(d, "WINDOWS/SYSTEM/VGA.DRV", "MZ", kOldTime);
    d.clock().set(LocalDate{2026, 12, 1});
    ASSERT_FALSE(ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand).failure);
    writeLive(d, "WINDOWS/WIN.INI", crlf({"[windows]", "load=", "Beep=yes", "Beep=no"}), kNewTime);
    writeLive(d, "WINDOWS/SYSTEM/NEW.DRV", "MZ", kNewTime);
    d.clock().set(LocalDate{2026, 12, 20});
}

bool holds(const TempDrive& d, const std::string& checkFile, const std::string& line) {
    return d.readStore(checkFile).find(line) != std::string::npos;
}

// Runs the change check with the nth `op` failing.
RunResult faultedRun(TempDrive& d, FsOp op, int nth) {
    FaultyFileSystem faulty(d.fs());
    faulty.failAt(op, nth);
    Platform platform{faulty, d.clock(), d.programs()};
    RunResult result = ChangeCheck(d.ui(), platform, CheckMode::OnDemand);
    EXPECT_EQ(faulty.fired(), nth > 0);
    return result;
}

int stepsOf(FsOp op, void (*prepare)(TempDrive&)) {
    TempDrive d;
    prepare(d);
    FaultyFileSystem faulty(d.fs());
    Platform platform{faulty, d.clock(), d.programs()};
    EXPECT_FALSE(ChangeCheck(d.ui(), platform, CheckMode::OnDemand).failure);
    return faulty.count(op);
}

// The store after a failed run: whole, and nothing named is missing.
void expectSoundStore(const TempDrive& d) {
    EXPECT_EQ(dateFileFaults(d), std::vector<std::string>{});
    EXPECT_EQ(leftTemporaryFiles(d), std::vector<std::string>{});
}

// Each `op` step of a run over changedSinceTheFirst fails in turn; the run
// ends early and the next run still reports both changes.
void expectEachFailureLeavesTheChangeToTheNextRun(FsOp op) {
    const int steps = stepsOf(op, changedSinceTheFirst);
    ASSERT_GT(steps, 0) << "no " << fixtures::fsOpName(op) << " step to fail";
    for (int nth = 1; nth <= steps; ++nth) {
        SCOPED_TRACE(std::string(fixtures::fsOpName(op)) + " #" + std::to_string(nth));
        TempDrive d;
        changedSinceTheFirst(d);
        const RunResult failed = faultedRun(d, op, nth);
        EXPECT_TRUE(failed.failure.has_value());
        expectSoundStore(d);
        EXPECT_TRUE(d.storeHas("WIN.INI") && d.storeHas("SYSTEM.INI"));
        const std::vector<std::string> afterFault = dateFileLines(d);
        ASSERT_EQ(afterFault.size(), 6u);

        d.clock().set(LocalDate{2026, 12, 21});
        EXPECT_FALSE(ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand).failure);
        expectSoundStore(d);
        // SYSTEM.INI did not change: a backup of it today means the run
        // found no bases and started again, losing the changes.
        EXPECT_FALSE(d.storeHas("S261221.INI"));
        const std::string addedLine = sj("追加 =") + "Beep=no";
        const std::string addedDriver = sj("追加 =") + "SYSTEM\\NEW.DRV";
        EXPECT_TRUE((afterFault[1] == "261220" && holds(d, "W261220.chk", addedLine)) ||
                    holds(d, "W261221.chk", addedLine));
        EXPECT_TRUE((afterFault[4] == "261220" && holds(d, "L261220.chk", addedDriver)) ||
                    holds(d, "L261221.chk", addedDriver));
    }
}

class ChangeCheckFault : public ::testing::TestWithParam<FsOp> {};

TEST_P(ChangeCheckFault, NextRunStillReportsTheChange) { expectEachFailureLeavesTheChangeToTheNextRun(GetParam()); }

// The comparisons pass over lines the two files share by blocks (peek),
// not line by line: a read error there is one too.
TEST(ChangeCheckReadErrors, AFailedBlockReadOverCommonLinesEndsTheRunAndTheNextReportsTheChange) {
    expectEachFailureLeavesTheChangeToTheNextRun(FsOp::Peek);
}

// The first run of all builds the bases; a failure in it may leave them
// half made, but never a date file naming what is not there.
void firstRun(TempDrive& d) {
    writeLive(d, "WINDOWS/WIN.INI", crlf({"[windows]", "load="}), kOldTime);
    writeLive(d, "WINDOWS/SYSTEM.INI", crlf({"[boot]"}), kOldTime);
    writeLive(d, "WINDOWS/SYSTEM/VGA.DRV", "MZ", kOldTime);
    d.clock().set(LocalDate{2026, 12, 1});
}

TEST_P(ChangeCheckFault, FailedFirstRunLeavesNoDateFileNamingMissingBases) {
    const FsOp op = GetParam();
    const int steps = stepsOf(op, firstRun);
    for (int nth = 1; nth <= steps; ++nth) {
        SCOPED_TRACE(std::string(fixtures::fsOpName(op)) + " #" + std::to_string(nth));
        TempDrive d;
        firstRun(d);
        EXPECT_TRUE(faultedRun(d, op, nth).failure.has_value());
        expectSoundStore(d);

        // The next runs build the bases and then see a change.
        d.clock().set(LocalDate{2026, 12, 2});
        EXPECT_FALSE(ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand).failure);
        writeLive(d, "WINDOWS/WIN.INI", crlf({"[windows]", "load=", "Beep=no"}), kNewTime);
        d.clock().set(LocalDate{2026, 12, 3});
        EXPECT_FALSE(ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand).failure);
        EXPECT_TRUE(holds(d, "W261203.chk", sj("追加 =") + "Beep=no"));
        expectSoundStore(d);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStep, ChangeCheckFault,
                         ::testing::Values(FsOp::Copy, FsOp::OpenWrite, FsOp::WriteLine, FsOp::Commit, FsOp::ReadLine,
                                           FsOp::List),
                         [](const auto& row) { return std::string(fixtures::fsOpName(row.param)); });

// A read error is not a missing or short date file: the run ends and the
// store stays exactly as it was, where it used to start every base afresh.
TEST(ChangeCheckReadErrors, UnreadableDateFileOrDirectoryChangesNothing) {
    for (FsOp op : {FsOp::ReadLine, FsOp::List}) {
        SCOPED_TRACE(fixtures::fsOpName(op));
        TempDrive d;
        changedSinceTheFirst(d);
        const auto before = fixtures::storeSnapshot(d);
        const RunResult result = faultedRun(d, op, 1);
        ASSERT_TRUE(result.failure.has_value());
        EXPECT_EQ(result.failure->path, op == FsOp::ReadLine ? "C:\\windows\\torumek\\date.dat" : "C:\\WINDOWS\\");
        EXPECT_EQ(fixtures::storeSnapshot(d), before);
        EXPECT_EQ(result.stages.phase, CheckPhase::MakingLists);
    }
}

// The date file read again to move a base: a read error keeps its own
// reason, only too few lines read as a short file.
TEST(ChangeCheckReadErrors, TheDateFileRewriteKeepsItsReadErrorsReason) {
    const struct {
        FsError error;
        std::string reason;
    } rows[] = {
        {FsStatus::NotFound, kShortDateFile},
        {FsError(FsStatus::Failed, EIO, "reading", HostPath("DATE.DAT")), std::strerror(EIO)},
        {FsError(FsStatus::Denied, EACCES, "opening", HostPath("DATE.DAT")), std::strerror(EACCES)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reason);
        TempDrive d;
        changedSinceTheFirst(d);
        FaultyFileSystem faulty(d.fs());
        faulty.failReadsOf("DATE.DAT", row.error);
        Platform platform{faulty, d.clock(), d.programs()};
        const Store run = Store::at(platform);
        RunResult result;
        EXPECT_FALSE(
            dateFileRewritten(moveBase(faulty, run.dateFile, WatchedKind::WinIni, run.today, "261201"), run, result));
        ASSERT_TRUE(result.failure.has_value());
        EXPECT_EQ(result.failure->step, "reading the date file");
        EXPECT_EQ(result.failure->reason, row.reason);
    }
}

}  // namespace
}  // namespace torumek
