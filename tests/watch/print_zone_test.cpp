/*
 * Checks that padToNextPrintZone fills text with blanks up to the next multiple of 14 bytes, so
 * that text already ending on a multiple gains a whole further zone.
 */
#include "store/print_zone.h"

#include <gtest/gtest.h>

#include <string>

namespace torumek {
namespace {

struct ZoneCase {
    std::size_t length;
    std::size_t padded;
};

void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.length << " bytes"; }

class PrintZone : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(PrintZone, PadsToTheNextZoneWithAtLeastOneBlank) {
    const ZoneCase& c = GetParam();
    const Bytes text(c.length, 'n');
    const Bytes out = padToNextPrintZone(text);
    EXPECT_EQ(out.size(), c.padded);
    EXPECT_EQ(out.substr(0, c.length), text);
    // Searching from the end of the text, npos means that nothing but blanks was added.
    EXPECT_EQ(out.find_first_not_of(' ', c.length), Bytes::npos);
}

// The lengths stand around the multiples: 13 gains one blank, while 14 gains fourteen and comes to
// 28.
INSTANTIATE_TEST_SUITE_P(Lengths, PrintZone,
                         ::testing::Values(ZoneCase{0, 14}, ZoneCase{1, 14}, ZoneCase{7, 14}, ZoneCase{13, 14},
                                           ZoneCase{14, 28}, ZoneCase{15, 28}, ZoneCase{27, 28}, ZoneCase{28, 42}),
                         [](const ::testing::TestParamInfo<ZoneCase>& row) {
                             return std::to_string(row.param.length) + "Bytes";
                         });

}  // namespace
}  // namespace torumek
