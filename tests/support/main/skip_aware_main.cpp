// The main of every GoogleTest program. A program in which something was
// skipped and nothing failed ends with the status ctest reads as "skipped"
// (SKIP_RETURN_CODE), so a test that could not run never shows as passed.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/skip_status.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    // A ctest entry runs part of a program by a filter: one that matches
    // nothing (a test renamed) must not pass.
    if (unit.test_to_run_count() == 0 && !::testing::GTEST_FLAG(list_tests)) {
        (void)std::fprintf(stderr, "no test matches the filter\n");
        return 1;
    }
    const bool skipped = unit.skipped_test_count() > 0;
    return torumek::fixtures::skipAwareStatus(failed != 0, skipped);
}
