// The plain test that lets most report lines pass unescaped reads eight bytes
// at a time: whatever stands at any place of a long line must still be seen.
#include <gtest/gtest.h>

#include <string>

#include "platform/reversible_text.h"

namespace torumek {
namespace {

TEST(ReversiblePlain, SeesWhatNeedsEscapingAtEveryPlace) {
    const struct {
        const char* what;
        std::string inner;
        bool plain;
    } rows[] = {
        {"printable ASCII", "a", true},
        {"a backslash before a letter", "\\n", true},
        {"a backslash before x", "\\x", false},
        {"two backslashes", "\\\\", false},
        {"a backslash before a tab", "\\\t", false},
        {"a tab", "\t", false},
        {"DEL", "\x7f", false},
        {"a line feed", "\n", false},
        {"UTF-8", "\xe5\xae\xb6", true},
        {"a C1 control", "\xc2\x9b", false},
        {"a lone byte", "\xff", false},
        {"a cut sequence", "\xe5\xae", false},
    };
    for (const auto& row : rows) {
        for (std::size_t at = 0; at <= 17; ++at) {
            const std::string line = std::string(at, 'k') + row.inner + std::string(17 - at, 'v');
            EXPECT_EQ(reversiblePlain(line), row.plain) << row.what << " at " << at;
        }
    }
    // A backslash that ends the text escapes nothing.
    EXPECT_TRUE(reversiblePlain(std::string(15, 'k') + "\\"));
    EXPECT_TRUE(reversiblePlain(""));
}

}  // namespace
}  // namespace torumek
