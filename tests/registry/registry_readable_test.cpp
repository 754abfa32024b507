#include "registry/registry_readable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp932.h"
#include "registry/registry_compare.h"
#include "registry/registry_data.h"
#include "registry/registry_ignore.h"
#include "registry/registry_undo.h"
#include "support/table_rows.h"

namespace torumek {
namespace {

const std::string kHead = "WINE REGISTRY Version 2\n\n#arch=win64\n\n";

struct DataCase {
    std::string name;
    std::string wine;
    std::string readable;
};

class RegistryDataTest : public ::testing::TestWithParam<DataCase> {};

TEST_P(RegistryDataTest, ReadsAsAPersonKnowsIt) {
    EXPECT_EQ(readableRegistryData(GetParam().wine), GetParam().readable);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryDataTest,
    ::testing::ValuesIn(std::vector<DataCase>{
        {"plain_string", "\"C:\\\\Program Files\\\\App\"", "REG_SZ \"C:\\Program Files\\App\""},
        {"escaped_accent", "\"Caf\\xe9\"", "REG_SZ \"Café\""},
        {"escaped_japanese", "\"\\x65e5\\x672c\"", "REG_SZ \"日本\""},
        {"surrogate_pair", "\"\\xd83d\\xde00\"", "REG_SZ \"\xF0\x9F\x98\x80\""},
        {"expand_string", "str(2):\"%SystemRoot%\\\\x\"", "REG_EXPAND_SZ \"%SystemRoot%\\x\""},
        {"multi_string", "str(7):\"alpha\\0beta\\0\"", "REG_MULTI_SZ [\"alpha\", \"beta\"]"},
        // Every string of a list, an empty one among them too.
        {"multi_empty_inside", "str(7):\"a\\0\\0c\\0\"", "REG_MULTI_SZ [\"a\", \"\", \"c\"]"},
        {"multi_empty_last", "str(7):\"a\\0\\0\"", "REG_MULTI_SZ [\"a\", \"\"]"},
        {"multi_empty_first", "str(7):\"\\0b\\0\"", "REG_MULTI_SZ [\"\", \"b\"]"},
        {"multi_no_strings", "str(7):\"\"", "REG_MULTI_SZ []"},
        {"multi_hex", "hex(7):61,00,00,00,00,00,62,00", "REG_MULTI_SZ [\"a\", \"\", \"b\"]"},
        {"dword", "dword:0000001f", "REG_DWORD 0x0000001f (31)"},
        {"qword", "hex(b):01,00,00,00,01,00,00,00", "REG_QWORD 0x0000000100000001 (4294967297)"},
        {"binary", "hex:de,ad,be,ef", "REG_BINARY de ad be ef"},
        {"binary_wrapped", "hex:01,02,\\\n  03", "REG_BINARY 01 02 03"},
        {"expand_as_hex", "hex(2):41,00,42,00,00,00", "REG_EXPAND_SZ \"AB\""},
        {"wine_property_type", "hex(ffff1003):00,04", "type 0xffff1003 00 04"},
        {"not_wines", "bogus", "bogus"},
        // A report line stays one line.
        // Control characters stand as themselves: each place that shows the line
        // escapes them its own way, the terminal reversibly.
        {"control_characters_decoded", "\"a\\nb\\tc\\x1b\\1\"", "REG_SZ \"a\nb\tc\x1b\x01\""},
        {"lone_surrogate_as_no_utf8", "\"a\\xd800b\"",
         "REG_SZ \"a\xed\xa0\x80"
         "b\""},
        {"escapes_of_plain_characters", "\"say \\\"hi\\\" \\\\ \\q\"", "REG_SZ \"say \\\"hi\\\" \\ q\""},
        // A quote of the text, and a backslash before a quote, are escaped: the first quote alone ends it.
        {"backslash_before_the_closing_quote", "\"a\\\"", "REG_SZ \"a\\\\\""},
        {"nul_at_the_end_dropped", "\"abc\\0\"", "REG_SZ \"abc\""},
        {"raw_utf8", "\"Caf\xC3\xA9\"", "REG_SZ \"Caf\xC3\xA9\""},
        {"delete_character_as_it_is", "\"a\x7F\"", "REG_SZ \"a\x7f\""},
        {"unclosed_string", "\"abc", "\"abc"},
    }),
    torumek::fixtures::rowName);

Bytes updated(const std::string& line) {
    Bytes text = sj("更新 =") + line;
    text.append(14 - text.size() % 14, ' ');
    return text + sj("　");
}

// The report of a check file's lines: an update on one line with its old
// data, the deletion that carried the old data gone, keys as people write
// them.
TEST(RegistryReadableLines, PutOldAndNewTogetherAndShowKeysWithSingleBackslashes) {
    const std::vector<Bytes> lines{
        sj("261201～の編集内容"),
        sj("追加 =") + "[HKEY_CURRENT_USER\\\\Software\\\\A]",
        updated("[HKEY_CURRENT_USER\\\\Software\\\\Wine] \"Version\"=\"win10\"").substr(0, 52),
        sj("追加 =") + "[HKEY_CURRENT_USER\\\\Software\\\\A] \"Caf\\xe9\"=dword:00000010",
        sj("削除 =") + "[HKEY_CURRENT_USER\\\\Software\\\\Old] @=\"x\"",
        sj("削除 =") + "[HKEY_CURRENT_USER\\\\Software\\\\Wine] \"Version\"=\"win7\"",
    };
    // The report's lines come with their fill taken off.
    std::vector<Bytes> unfilled = lines;
    unfilled[2] = sj("更新 =") + "[HKEY_CURRENT_USER\\\\Software\\\\Wine] \"Version\"=\"win10\"";
    EXPECT_EQ(readableRegistryLines(unfilled),
              (std::vector<std::string>{
                  "261201～の編集内容",
                  "追加 =[HKEY_CURRENT_USER\\Software\\A]",
                  "更新 =[HKEY_CURRENT_USER\\Software\\Wine] \"Version\" = REG_SZ \"win10\" (was REG_SZ \"win7\")",
                  "追加 =[HKEY_CURRENT_USER\\Software\\A] \"Café\" = REG_DWORD 0x00000010 (16)",
                  "削除 =[HKEY_CURRENT_USER\\Software\\Old] @ = REG_SZ \"x\"",
              }));
}

struct LineCase {
    std::string name;
    std::string line;      // after the tag "追加 ="
    std::string readable;  // after the same tag
};

class RegistryReadableLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(RegistryReadableLineTest, ShowsKeyNameAndDataDecoded) {
    EXPECT_EQ(readableRegistryLines({sj("追加 =") + GetParam().line}),
              std::vector<std::string>{"追加 =" + GetParam().readable});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryReadableLineTest,
    ::testing::ValuesIn(std::vector<LineCase>{
        {"plain", "[HKEY_LOCAL_MACHINE\\\\Software\\\\A] \"N\"=\"v\"",
         "[HKEY_LOCAL_MACHINE\\Software\\A] \"N\" = REG_SZ \"v\""},
        {"escaped_quote_in_name", "[A] \"x\\\"y\"=\"v\"", "[A] \"x\\\"y\" = REG_SZ \"v\""},
        // A name built to read as the rest of a line stays inside its quotes.
        {"name_like_a_line", "[A] \"a\\\" = REG_SZ \\\"b\"=\"c\"", "[A] \"a\\\" = REG_SZ \\\"b\" = REG_SZ \"c\""},
        {"data_like_a_line", "[A] \"a\"=\"b\\\" = REG_SZ \\\"c\"", "[A] \"a\" = REG_SZ \"b\\\" = REG_SZ \\\"c\""},
        {"control_character_in_name", "[A] \"x\\ty\"=\"v\"", "[A] \"x\ty\" = REG_SZ \"v\""},
        {"escaped_character_in_key", "[A\\\\\\x65e5] @=\"v\"", "[A\\日] @ = REG_SZ \"v\""},
        {"plain_escape_in_key", "[A\\\\b\\]c]", "[A\\b\\]c]"},
        {"bracket_after_a_separator", "[A\\\\\\]c]", "[A\\\\]c]"},
        {"name_without_closing_quote", "[A] \"x", "[A] \"\\\"x\" = "},
    }),
    torumek::fixtures::rowName);

struct UndoCase {
    std::string name;
    std::string base;               // after kHead
    std::string current;            // after kHead
    std::vector<std::string> undo;  // UTF-8
};

class RegistryUndoTest : public ::testing::TestWithParam<UndoCase> {};

TEST_P(RegistryUndoTest, PutsTheBaseBackInRegeditsForm) {
    std::vector<RegistryChange> changes;
    compareRegistryChanges(kHead + GetParam().base, kHead + GetParam().current, changes);
    std::vector<std::string> expected{"Windows Registry Editor Version 5.00", ""};
    expected.insert(expected.end(), GetParam().undo.begin(), GetParam().undo.end());
    std::vector<std::string> lines;
    std::vector<RegistryChange> leftOut;
    size_t comments = 0;
    for (const std::u16string& line : registryUndoLines(changes, "HKEY_USERS\\\\.Default", true, &leftOut)) {
        lines.push_back(utf8OfUtf16(line));
        if (lines.back().rfind("; not undone: ", 0) == 0) ++comments;
    }
    EXPECT_EQ(lines, expected);
    // Each change a comment names is one the report says the undo file leaves out.
    EXPECT_EQ(leftOut.size(), comments);
}

const std::string kKey = "[Software\\\\Foo] 1\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryUndoTest,
    ::testing::ValuesIn(std::vector<UndoCase>{
        {"added_value_removed",
         kKey + "\"A\"=\"1\"\n",
         kKey + "\"A\"=\"1\"\n\"B\"=\"2\"\n",
         {"[HKEY_USERS\\.Default\\Software\\Foo]", "\"B\"=-", ""}},
        {"updated_value_put_back",
         kKey + "\"A\"=\"C:\\\\x\"\n",
         kKey + "\"A\"=\"2\"\n",
         {"[HKEY_USERS\\.Default\\Software\\Foo]", "\"A\"=\"C:\\\\x\"", ""}},
        // A new key goes with all below it, its values need no line.
        {"added_keys_removed_whole",
         kKey,
         kKey + "\n[Software\\\\New\\\\Sub] 1\n\"V\"=\"w\"\n",
         {"[-HKEY_USERS\\.Default\\Software\\New]", ""}},
        {"deleted_key_and_values_back",
         kKey + "\n[Software\\\\Gone] 1\n\"E\"=str(2):\"%A%\"\n\"M\"=str(7):\"a\\0b\\0\"\n",
         kKey,
         {"[HKEY_USERS\\.Default\\Software\\Gone]", "\"E\"=hex(2):25,00,41,00,25,00,00,00",
          "\"M\"=hex(7):61,00,00,00,62,00,00,00,00,00", ""}},
        // Wine's escapes are the characters themselves in a UTF-16 file.
        {"text_beyond_ascii",
         kKey + "\n[Software\\\\\\x65e5] 1\n\"Caf\\xe9\"=\"\\x5024\"\n",
         kKey,
         {"[HKEY_USERS\\.Default\\Software\\日]", "\"Café\"=\"値\"", ""}},
        {"dword_and_binary",
         kKey + "\"D\"=dword:00000010\n\"B\"=hex:01,\\\n  02\n",
         kKey,
         {"[HKEY_USERS\\.Default\\Software\\Foo]", "\"D\"=dword:00000010", "\"B\"=hex:01,02", ""}},
        {"class_attribute_left_as_a_comment",
         kKey + "#class=\"x\"\n",
         kKey,
         {"; not undone: [HKEY_USERS\\\\.Default\\\\Software\\\\Foo] #class=\"x\""}},
        // regedit ends a line at CR or LF and a text at NUL: such a name is only named,
        // in Wine's escapes, and nothing of it reaches a line of its own.
        {"line_feed_in_added_value_name",
         kKey,
         kKey + "\"a\\n@=dword:00000009\\n;\"=\"x\"\n\"B\"=\"2\"\n",
         {"; not undone: [HKEY_USERS\\\\.Default\\\\Software\\\\Foo] \"a\\n@=dword:00000009\\n;\"=-",
          "[HKEY_USERS\\.Default\\Software\\Foo]", "\"B\"=-", ""}},
        {"carriage_return_and_nul_in_deleted_names",
         kKey + "\"c\\r\"=\"x\"\n\"n\\0ul\"=\"y\"\n",
         kKey,
         {"; not undone: [HKEY_USERS\\\\.Default\\\\Software\\\\Foo] \"c\\r\"=\"x\"",
          "; not undone: [HKEY_USERS\\\\.Default\\\\Software\\\\Foo] \"n\\0ul\"=\"y\""}},
        {"line_feed_in_added_key_under_a_kept_one",
         kKey,
         kKey + "\n[Software\\\\Foo\\\\k\\n\\[HKEY_CURRENT_USER\\\\Evil\\]] 1\n\"V\"=\"w\"\n",
         {"; not undone: [-HKEY_USERS\\\\.Default\\\\Software\\\\Foo\\\\k\\n\\[HKEY_CURRENT_USER]",
          "; not undone: [-HKEY_USERS\\\\.Default\\\\Software\\\\Foo\\\\k\\n\\[HKEY_CURRENT_USER"
          "\\\\Evil\\]]",
          "; not undone: [HKEY_USERS\\\\.Default\\\\Software\\\\Foo\\\\k\\n\\[HKEY_CURRENT_USER"
          "\\\\Evil\\]] \"V\"=-"}},
        // What only looks like a line's end goes back as it was: Wine's octal escape,
        // a backslash and n, "]" in a key name, a line feed in data.
        {"escapes_and_brackets_put_back",
         kKey + "\"e\\1\\e\"=\"x\"\n\"bs\\\\n\"=\"d\\nd\"\n\n[Software\\\\Foo\\\\br\\]] 1\n\"v\"=\"x\"\n",
         kKey,
         {"[HKEY_USERS\\.Default\\Software\\Foo\\br]]", "", "[HKEY_USERS\\.Default\\Software\\Foo]",
          "\"e\x01\x1b\"=\"x\"", "\"bs\\\\n\"=hex(1):64,00,0a,00,64,00,00,00", "",
          "[HKEY_USERS\\.Default\\Software\\Foo\\br]]", "\"v\"=\"x\"", ""}},
    }),
    torumek::fixtures::rowName);

struct WildcardCase {
    std::string name;
    std::string pattern;
    std::string text;
    bool matches;
};

class RegistryWildcardTest : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(RegistryWildcardTest, MatchesWithoutRegardToCase) {
    EXPECT_EQ(wildcardMatch(GetParam().pattern, GetParam().text), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegistryWildcardTest,
                         ::testing::ValuesIn(std::vector<WildcardCase>{
                             {"exact", "A\\B", "A\\B", true},
                             {"other_case", "hkey\\software", "HKEY\\Software", true},
                             {"star_over_backslashes", "A\\*\\Props", "A\\x\\y\\Props", true},
                             {"star_may_be_empty", "A*B", "AB", true},
                             {"question_mark_one", "000?", "0003", true},
                             {"question_mark_not_none", "000?", "000", false},
                             {"longer_text", "A\\B", "A\\BC", false},
                             {"star_backtracks", "*ab*ab", "xabyab", true},
                         }),
                         torumek::fixtures::rowName);

// The shipped rules take out what a Wine start writes and nothing beside.
TEST(RegistryIgnore, ShippedRulesLeaveOutWinesRewritesOnly) {
    const std::string klass =
        "[System\\\\CurrentControlSet\\\\Control\\\\Class\\\\{4D36E968-E325-11CE-BFC1-08002BE10318}";
    const std::string base = kHead + klass + "\\\\0000] 1\n\"DriverDateData\"=hex:01\n\"DriverDesc\"=\"a\"\n";
    const std::string current = kHead + klass + "\\\\0000] 2\n\"DriverDateData\"=hex:02\n\"DriverDesc\"=\"b\"\n";
    std::vector<RegistryChange> changes;
    compareRegistryChanges(base, current, changes);
    const std::vector<RegistryIgnoreRule> rules = shippedRegistryIgnoreRules();
    std::vector<size_t> counts;
    leaveOutIgnored(changes, "HKEY_LOCAL_MACHINE", rules, counts);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].name, "\"DriverDesc\"");
    EXPECT_EQ(counts[0], 1u);
}

TEST(RegistryIgnore, AUserRuleIsAKeyPatternAndAnOptionalName) {
    const auto keyOnly = parseRegistryIgnoreRule("[HKEY_CURRENT_USER\\Software\\Vendor\\*]\r");
    ASSERT_TRUE(keyOnly);
    EXPECT_EQ(keyOnly->keyPattern, "HKEY_CURRENT_USER\\Software\\Vendor\\*");
    EXPECT_FALSE(keyOnly->namePattern);
    const auto named = parseRegistryIgnoreRule("  [HKEY_CURRENT_USER\\Software\\Vendor] \"Last*\"  ");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->namePattern, Bytes("\"Last*\""));
    for (const char* notARule : {"", "; a comment", "HKEY_CURRENT_USER\\x", "[unclosed", "[]"})
        EXPECT_FALSE(parseRegistryIgnoreRule(notARule)) << notARule;
}

// The plain reading of a name looks eight bytes at a time: a byte that needs
// a look, at any place of a long name and across those eight bytes, must
// still be seen, and what it reads must be what the full decoding reads.
TEST(RegistryNameText, ThePlainReadingSeesEveryByteThatNeedsALook) {
    struct Piece {
        std::string bytes;
        bool plain;  // the name stays one for the plain reading
    };
    const std::vector<Piece> pieces = {
        {"\\\\", true},  {"\\\"", true},  {"\\q", true},   {"\\x41", false},    {"\\n", false},    {"\\0", false},
        {"\x01", false}, {"\x1f", false}, {"\x7f", false}, {"\xC3\xA9", false}, {"\\\x01", false},
    };
    for (size_t length = 0; length <= 20; ++length)
        for (const Piece& piece : pieces)
            for (size_t at = 0; at <= length; ++at) {
                std::string name(length, 'k');
                name.insert(at, piece.bytes);
                for (const std::string& form : {name, "\"" + name + "\""}) {
                    std::string text;
                    const bool plain = printableAsciiNameText(form, text);
                    EXPECT_EQ(plain, piece.plain) << form;
                    if (plain) {
                        EXPECT_EQ(text, utf8OfUtf16(registryNameText(form))) << form;
                    }
                }
            }
    // A backslash that ends the name stands for itself.
    std::string text;
    ASSERT_TRUE(printableAsciiNameText(std::string(13, 'k') + "\\", text));
    EXPECT_EQ(text, std::string(13, 'k') + "\\");
}

}  // namespace
}  // namespace torumek
