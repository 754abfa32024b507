#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/error_line.h"
#include "platform/fs_error.h"
#include "support/table_rows.h"

namespace torumek {
namespace {

struct VoidCase {
    const char* name;
    FsError error;
    bool ok;
    FsStatus status;
};

class VoidResult : public ::testing::TestWithParam<VoidCase> {};

// An operation that kept an FsError returns it as it stands: Ok worked,
// anything else failed and keeps its class and errno for the message.
TEST_P(VoidResult, IsWhatTheErrorSays) {
    const VoidCase& c = GetParam();
    const Result<void> r = c.error;
    EXPECT_EQ(r.ok(), c.ok);
    EXPECT_EQ(static_cast<bool>(r), c.ok);
    EXPECT_EQ(r.status(), c.status);
    EXPECT_TRUE(r == c.status);
    EXPECT_EQ(r.error().error, c.ok ? 0 : c.error.error);
    EXPECT_EQ(r.error().operation, c.ok ? "" : c.error.operation);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, VoidResult,
    ::testing::Values(
        VoidCase{"Ok", FsError(), true, FsStatus::Ok},
        VoidCase{"OkWithWords", FsError(FsStatus::Ok, 0, "writing", HostPath("/d/WIN.INI")), true, FsStatus::Ok},
        VoidCase{"NotFound", FsError(FsStatus::NotFound, ENOENT, "removing", HostPath("/d/X")), false,
                 FsStatus::NotFound},
        VoidCase{"DiskFull", FsError(FsStatus::Failed, ENOSPC, "writing", HostPath("/d/X")), false, FsStatus::Failed},
        VoidCase{"ReadOnly", FsError(FsStatus::ReadOnly, 0, "replacing", HostPath("/d/X")), false, FsStatus::ReadOnly}),
    fixtures::rowName);

TEST(VoidResult, MadeFromNothingWorkedAndHasNoReason) {
    const Result<void> worked;
    EXPECT_TRUE(worked.ok());
    EXPECT_EQ(worked.status(), FsStatus::Ok);
    const Result<void, ErrorLine> line;
    EXPECT_TRUE(line.ok());
    EXPECT_EQ(line.error().line, "");
    const Result<void, ErrorLine> failed = ErrorLine("torumek: store directory not found: /d");
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().line, "torumek: store directory not found: /d");
}

TEST(ValueResult, AFailedErrorKeepsItsClassErrnoAndPath) {
    const Result<int> r = FsError(FsStatus::Denied, EACCES, "opening", HostPath("/d/SYSTEM.INI"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.status(), FsStatus::Denied);
    EXPECT_EQ(r.error().error, EACCES);
    EXPECT_EQ(r.error().operation, "opening");
    EXPECT_FALSE(r == 0);
    const Result<int> value = 7;
    EXPECT_TRUE(value == 7);
    EXPECT_EQ(value.status(), FsStatus::Ok);
}

// An Ok error is no reason: a debug build stops where one is made into a
// Result, and a release build never lets it pass for a value.
TEST(ValueResultDeathTest, MadeFromAnOkErrorIsRefused) {
    const auto make = [] { return Result<int>(FsError()); };
#ifdef NDEBUG
    const Result<int> r = make();
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status(), FsStatus::Failed);
#else
    EXPECT_DEATH(static_cast<void>(make()), "failed FsError only");
#endif
}

}  // namespace
}  // namespace torumek
