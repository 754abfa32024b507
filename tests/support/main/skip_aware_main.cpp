// The main of every GoogleTest program. A program in which something was
// skipped and nothing failed ends with the status ctest reads as "skipped"
// (SKIP_RETURN_CODE), so a test that could not run never shows as passed.
#include <gtest/gtest.h>

#include "support/skip_status.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    const bool skipped = ::testing::UnitTest::GetInstance()->skipped_test_count() > 0;
    return torumek::testing::skipAwareStatus(failed != 0, skipped);
}
