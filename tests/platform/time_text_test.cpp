#include "platform/time_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "support/table_rows.h"

namespace torumek {
namespace {

// The text as the platform's formatting would print it, fields by printf.
std::string printed(std::time_t seconds) {
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char buf[96];
    (void)std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

struct TimeCase {
    const char* name;
    std::time_t seconds;
};

class ModificationTimeText : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ModificationTimeText, PrintsEveryFieldInFullWidth) {
    const std::time_t s = GetParam().seconds;
    EXPECT_EQ(modificationTimeText({s, 0}), printed(s));
    // The last text kept for a run of files stays right when the time moves
    // by a second either way, and ignores the fraction of a second.
    ModificationTimeTexts texts;
    EXPECT_EQ(texts.of({s, 999999999}), printed(s));
    EXPECT_EQ(texts.of({s + 1, 0}), printed(s + 1));
    EXPECT_EQ(texts.of({s, 5}), printed(s));
}

INSTANTIATE_TEST_SUITE_P(Times, ModificationTimeText,
                         ::testing::Values(TimeCase{"epoch", 0}, TimeCase{"before_epoch", -86400L * 400},
                                           TimeCase{"windows_3_1_era", 731000000},
                                           TimeCase{"single_digit_fields", 1767315661},
                                           TimeCase{"year_999", -30610224000 - 86400L * 400},
                                           TimeCase{"year_10000", 253402300800 + 86400L * 40}),
                         torumek::fixtures::rowName);

}  // namespace
}  // namespace torumek
