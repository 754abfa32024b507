// The JSON texts' edges: what counts as well-formed UTF-8 at each end of each range, and the escapes a strict
// reader needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cli/json_text.h"

namespace torumek {
namespace {

TEST(JsonText, WellFormedUtf8IsTheUnicodeTable) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"plain", true},
        {"\xC2\x80", true},           // the first two-byte form
        {"\xC1\xBF", false},          // an overlong one
        {"\xE0\xA0\x80", true},       // the first three-byte form
        {"\xE0\x9F\xBF", false},      // overlong
        {"\xED\x9F\xBF", true},       // just below the surrogates
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xEE\x80\x80", true},       // just above them
        {"\xF0\x90\x80\x80", true},   // the first four-byte form
        {"\xF0\x8F\xBF\xBF", false},  // overlong
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
        {"\xF4\x90\x80\x80", false},  // above it
        {"\xF5\x80\x80\x80", false},
        {"\xE3\x81", false},          // cut short
        {"\xE3\x81\x82\x80", false},  // a continuation byte alone
        {"\xFF", false},
        {"\xFE", false},
    };
    for (const auto& [bytes, wellFormed] : cases) EXPECT_EQ(wellFormedUtf8(bytes), wellFormed) << hexText(bytes);
}

TEST(JsonText, StringsEscapeEveryControlCharacter) {
    EXPECT_EQ(jsonString(std::string("a\0b", 3)), "\"a\\u0000b\"");
    EXPECT_EQ(jsonString("\n\t\x1f\x7f"), "\"\\u000a\\u0009\\u001f\\u007f\"");
    EXPECT_EQ(jsonString("\xC2\x85\xC2\xA0"), "\"\\u0085\xC2\xA0\"");  // C1 escaped, NBSP kept
    EXPECT_EQ(jsonString("\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xA6"), "\"\\u2028\\u2029\xE2\x80\xA6\"");
    EXPECT_EQ(jsonString("q\"\\n"), "\"q\\\"\\\\n\"");
}

TEST(JsonText, BytesGoBesideTextThatIsNotThem) {
    EXPECT_EQ(hostTextMembers("path", "caf\xC3\xA9"), std::vector<std::string>{"\"path\":\"caf\xC3\xA9\""});
    EXPECT_EQ(hostTextMembers("path", "A\xFF"),
              (std::vector<std::string>{"\"path\":\"A\xEF\xBF\xBD\"", "\"path_bytes\":\"41ff\""}));
    // CP932: あ is exact; 0x8540 has no character; NEC's 0xED40 reads as the character IBM's 0xFA5C writes.
    EXPECT_EQ(cp932TextMembers("text", "\x82\xA0"), std::vector<std::string>{"\"text\":\"\xE3\x81\x82\""});
    EXPECT_EQ(cp932TextMembers("text", "\x85\x40").back(), "\"text_bytes\":\"8540\"");
    EXPECT_EQ(cp932TextMembers("text", "\xED\x40").back(), "\"text_bytes\":\"ed40\"");
}

}  // namespace
}  // namespace torumek
