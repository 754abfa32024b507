#include "watch/print_zone.h"

#include <gtest/gtest.h>

namespace torumek {
namespace {

TEST(PrintZone, PadsToTheNextZoneWithAtLeastOneBlank) {
    struct Case {
        std::size_t length;
        std::size_t padded;
    };
    for (const Case& c : {Case{0, 14}, Case{1, 14}, Case{7, 14}, Case{13, 14}, Case{14, 28}, Case{15, 28},
                          Case{27, 28}, Case{28, 42}}) {
        SCOPED_TRACE(c.length);
        const Bytes text(c.length, 'n');
        const Bytes out = padToNextPrintZone(text);
        EXPECT_EQ(out.size(), c.padded);
        EXPECT_EQ(out.substr(0, c.length), text);
        EXPECT_EQ(out.find_first_not_of(' ', c.length), Bytes::npos);
    }
}

}  // namespace
}  // namespace torumek
