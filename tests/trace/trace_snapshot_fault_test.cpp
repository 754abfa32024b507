// The trace takes its snapshots through the file system, so a failing disk reaches them: a walk that stops
// at a folder it cannot read is named with the step, the folder and the reason, before the command (the
// trace ends) or after it (the differences found up to there stand, and the report says the rest is not
// compared).
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "support/faulty_file_system.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "watch/trace/trace_snapshot.h"

namespace torumek {
namespace {

struct WalkFaultRow {
    const char* label;
    int failingWalk;  // 0: none, 1: the first snapshot's, 2: the second's
    const char* step;
    std::vector<std::string> found;  // what the comparison reports, in order
};

class TraceSnapshotFault : public ::testing::TestWithParam<WalkFaultRow> {};

TEST_P(TraceSnapshotFault, NamesTheStepTheFolderAndTheReason) {
    const WalkFaultRow& row = GetParam();
    fixtures::TempDrive d;
    d.write("APPS/TOOL.EXE", "tool");
    d.write("WINDOWS/SYSTEM/OLD.DRV", "old");
    d.write("WINDOWS/WIN.INI", "[windows]\r\n");
    const std::string store = d.host("WINDOWS/TORUMEK");
    const SnapshotScope scope{d.root(), true, {store}, {}};
    fixtures::FaultyFileSystem faulty(d.fs());
    faulty.failAt(fixtures::FsOp::Snapshot, row.failingWalk, errnoError(EIO, "reading", HostPath("SYSTEM")));
    // APPS/TOOL.EXE comes first in the walk; the walk that fails stops at the next entry's folder.
    const std::string stoppedAt = d.host("WINDOWS/SYSTEM");

    Result<SnapshotFile, TraceStepFault> before = takeFirstSnapshot(faulty, scope, store);
    if (row.failingWalk == 1) {
        ASSERT_FALSE(before);
        EXPECT_EQ(before.error().step, row.step);
        EXPECT_EQ(before.error().path, stoppedAt);
        EXPECT_EQ(before.error().reason, "Input/output error");
        return;
    }
    ASSERT_TRUE(before) << before.error().step << ": " << before.error().reason;

    // What the command does: a changed file in the first folder, a new one further on.
    d.write("APPS/TOOL.EXE", "tool 2");
    d.write("WINDOWS/WIN.NEW", "new");
    std::vector<std::string> found;
    const std::optional<TraceStepFault> fault =
        compareSecondSnapshot(faulty, *before, scope, store, [&](const SnapshotDifference& diff) {
            const SnapshotEntry* entry = diff.after ? diff.after : diff.before;
            found.push_back(std::string(!diff.before  ? "added "
                                        : !diff.after ? "deleted "
                                                      : "changed ") +
                            (entry ? entry->path : "?"));
        });
    EXPECT_EQ(found, row.found);
    EXPECT_EQ(faulty.fired(), row.failingWalk != 0);
    if (row.failingWalk == 0) {
        EXPECT_FALSE(fault) << fault->step;
        return;
    }
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->step, row.step);
    EXPECT_EQ(fault->path, stoppedAt);
    EXPECT_EQ(fault->reason, "Input/output error");
    EXPECT_EQ(fault->lacking, "the files from there on are not compared");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TraceSnapshotFault,
    ::testing::Values(WalkFaultRow{"no fault", 0, "", {"changed APPS/TOOL.EXE", "added WINDOWS/WIN.NEW"}},
                      WalkFaultRow{"the first walk fails", 1, "taking the first snapshot", {}},
                      WalkFaultRow{
                          "the second walk fails", 2, "taking the second snapshot", {"changed APPS/TOOL.EXE"}}),
    fixtures::rowLabel<WalkFaultRow>);

}  // namespace
}  // namespace torumek
