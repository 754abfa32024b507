/*
 * Checks the comparison of two Wine registry files and the conversion of Wine's escapes to CP932.
 * Each RegistryCase holds the key sections of a base and a current file; the tests put kHead
 * before both, let compareRegistry() fill a RegistryReport and compare its two lists with lines
 * built by added(), updated() and deleted(). The same rows run through both forms of
 * compareRegistry(), the one taking the current file as a text and the one fetching it line by
 * line. A generated file of 5000 changes and a table for wineEscapesToCp932() follow.
 */
#include "registry/registry_compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp932.h"
#include "registry/wine_escapes.h"
#include "support/table_rows.h"

namespace torumek {
namespace {

// Ends in a blank line, so a row's text can open directly with a key header or with more header
// lines.
const std::string kHead = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n\n";

// Only the tag goes through sj(); the line is appended as it is, so a row with Japanese text has
// to convert that part itself.
Bytes added(const std::string& line) { return sj("追加 =") + line; }
Bytes deleted(const std::string& line) { return sj("削除 =") + line; }
// The print-zone rule pads "更新 =" + line to the next 14-byte column.
Bytes updated(const std::string& line) {
    // The tag takes 6 bytes in CP932. With the 43 bytes of kKey and ' "B"="3"' that makes 49, so 7
    // spaces fill it to 56. A text already at a multiple of 14 gets 14 more spaces, never none.
    Bytes text = sj("更新 =") + line;
    text.append(14 - text.size() % 14, ' ');
    // A full-width space, two bytes in CP932, follows the fill.
    return text + sj("　");
}

// Both lists are compared in order. A changed value stands in both: its new data in
// addedOrUpdated, its old data in deleted.
struct RegistryCase {
    std::string name;
    std::string base;     // after kHead
    std::string current;  // after kHead
    std::vector<Bytes> addedOrUpdated;
    std::vector<Bytes> deleted;
};

// The two headers name the same key and differ only in the number after it and in the #time line,
// neither of which may count as a change.
const std::string kFoo = "[Software\\\\Foo] 1797740845\n#time=1dd9040cf29fa70\n";
const std::string kFooLater = "[Software\\\\Foo] 1797749999\n#time=1dd90ffffffffff\n";
// The key as a report line shows it: the root name given to compareRegistry() in front, the
// backslashes still doubled, the time gone.
const std::string kKey = "[HKEY_LOCAL_MACHINE\\\\Software\\\\Foo]";

// Rows without expected lines are differences that must not be reported: times, header lines, line
// ends, the order of keys or values, and where a hex value is wrapped. In the others a key's own
// line comes before those of its values, and deletions follow the order of the base file. Wrapped
// hex data is reported joined: "hex:01,02,\" and "03,04" on the next line give hex:01,02,03,04.
std::vector<RegistryCase> registryCases() {
    // A key also exists through its subkeys. When [Software\\Uninstall] gives way to
    // [Software\\Uninstall\\Prod], only Prod is added and Uninstall is not deleted. When
    // [Software\\New\\Deep\\Key] appears alone, New, New\\Deep and New\\Deep\\Key each get a line,
    // parents first.
    return {
        {"identical", kFoo + "\"A\"=\"1\"\n", kFoo + "\"A\"=\"1\"\n", {}, {}},
        {"only_key_times_differ", kFoo + "\"A\"=\"1\"\n", kFooLater + "\"A\"=\"1\"\n", {}, {}},
        {"header_lines_differ", kFoo + "\"A\"=\"1\"\n", "#arch=win32\n;; comment\n" + kFoo + "\"A\"=\"1\"\n", {}, {}},
        {"crlf_against_lf", kFoo + "\"A\"=\"1\"\n", "[Software\\\\Foo] 1\r\n\"A\"=\"1\"\r\n", {}, {}},
        {"values_reordered",
         kFoo + "\"A\"=\"1\"\n\"B\"=dword:00000002\n",
         kFooLater + "\"B\"=dword:00000002\n\"A\"=\"1\"\n",
         {},
         {}},
        {"keys_reordered",
         kFoo + "\"A\"=\"1\"\n\n[Software\\\\Bar] 1\n\"A\"=\"2\"\n",
         "[Software\\\\Bar] 1\n\"A\"=\"2\"\n\n" + kFoo + "\"A\"=\"1\"\n",
         {},
         {}},
        {"value_updated",
         kFoo + "\"A\"=\"1\"\n\"B\"=\"2\"\n",
         kFooLater + "\"A\"=\"1\"\n\"B\"=\"3\"\n",
         {updated(kKey + " \"B\"=\"3\"")},
         {deleted(kKey + " \"B\"=\"2\"")}},
        {"type_changed",
         kFoo + "\"A\"=\"1\"\n",
         kFoo + "\"A\"=dword:00000001\n",
         {updated(kKey + " \"A\"=dword:00000001")},
         {deleted(kKey + " \"A\"=\"1\"")}},
        {"default_value_updated",
         kFoo + "@=\"old\"\n",
         kFoo + "@=\"new\"\n",
         {updated(kKey + " @=\"new\"")},
         {deleted(kKey + " @=\"old\"")}},
        {"value_added",
         kFoo + "\"A\"=\"1\"\n",
         kFoo + "\"A\"=\"1\"\n\"New\"=\"x\"\n",
         {added(kKey + " \"New\"=\"x\"")},
         {}},
        {"value_deleted",
         kFoo + "\"A\"=\"1\"\n\"Gone\"=\"x\"\n",
         kFoo + "\"A\"=\"1\"\n",
         {},
         {deleted(kKey + " \"Gone\"=\"x\"")}},
        {"key_added_with_values",
         kFoo + "\"A\"=\"1\"\n",
         kFoo + "\"A\"=\"1\"\n\n[Software\\\\Foo\\\\Sub] 1\n#time=1\n\"V\"=\"w\"\n",
         {added("[HKEY_LOCAL_MACHINE\\\\Software\\\\Foo\\\\Sub]"),
          added("[HKEY_LOCAL_MACHINE\\\\Software\\\\Foo\\\\Sub] \"V\"=\"w\"")},
         {}},
        {"key_deleted_with_values",
         kFoo + "\"A\"=\"1\"\n\n[Software\\\\Old] 1\n\"V\"=\"w\"\n",
         kFoo + "\"A\"=\"1\"\n",
         {},
         {deleted("[HKEY_LOCAL_MACHINE\\\\Software\\\\Old]"),
          deleted("[HKEY_LOCAL_MACHINE\\\\Software\\\\Old] \"V\"=\"w\"")}},
        {"empty_key_added",
         kFoo,
         kFoo + "\n[Software\\\\Empty] 1\n",
         {added("[HKEY_LOCAL_MACHINE\\\\Software\\\\Empty]")},
         {}},
        {"same_name_other_key",
         kFoo + "\"A\"=\"1\"\n",
         kFoo + "\"A\"=\"1\"\n\n[Software\\\\Bar] 1\n\"A\"=\"1\"\n",
         {added("[HKEY_LOCAL_MACHINE\\\\Software\\\\Bar]"),
          added("[HKEY_LOCAL_MACHINE\\\\Software\\\\Bar] \"A\"=\"1\"")},
         {}},
        // A key exists while its header or a key below it is in the file:
        // Wine drops the header of a key that has only subkeys.
        {"header_dropped_once_a_subkey_came",
         kFoo + "\"A\"=\"1\"\n\n[Software\\\\Uninstall] 1\n",
         kFoo + "\"A\"=\"1\"\n\n[Software\\\\Uninstall\\\\Prod] 1\n\"V\"=\"w\"\n",
         {added("[HKEY_LOCAL_MACHINE\\\\Software\\\\Uninstall\\\\Prod]"),
          added("[HKEY_LOCAL_MACHINE\\\\Software\\\\Uninstall\\\\Prod] \"V\"=\"w\"")},
         {}},
        {"header_written_once_a_value_came",
         "[Software\\\\Wine\\\\Sub] 1\n\"S\"=\"s\"\n",
         "[Software\\\\Wine] 1\n\"Version\"=\"9\"\n\n[Software\\\\Wine\\\\Sub] 1\n\"S\"=\"s\"\n",
         {added("[HKEY_LOCAL_MACHINE\\\\Software\\\\Wine] \"Version\"=\"9\"")},
         {}},
        {"last_subkey_removed_leaves_its_parent",
         "[Software\\\\Uninstall\\\\Prod] 1\n\"V\"=\"w\"\n",
         "[Software\\\\Uninstall] 1\n",
         {},
         {deleted("[HKEY_LOCAL_MACHINE\\\\Software\\\\Uninstall\\\\Prod]"),
          deleted("[HKEY_LOCAL_MACHINE\\\\Software\\\\Uninstall\\\\Prod] \"V\"=\"w\"")}},
        {"parent_and_child_deleted",
         kFoo + "\n[Software\\\\Gone\\\\Child] 1\n\"V\"=\"w\"\n",
         kFoo,
         {},
         {deleted("[HKEY_LOCAL_MACHINE\\\\Software\\\\Gone]"),
          deleted("[HKEY_LOCAL_MACHINE\\\\Software\\\\Gone\\\\Child]"),
          deleted("[HKEY_LOCAL_MACHINE\\\\Software\\\\Gone\\\\Child] \"V\"=\"w\"")}},
        {"new_keys_down_to_a_deep_one",
         kFoo,
         kFoo + "\n[Software\\\\New\\\\Deep\\\\Key] 1\n",
         {added("[HKEY_LOCAL_MACHINE\\\\Software\\\\New]"), added("[HKEY_LOCAL_MACHINE\\\\Software\\\\New\\\\Deep]"),
          added("[HKEY_LOCAL_MACHINE\\\\Software\\\\New\\\\Deep\\\\Key]")},
         {}},
        // "\\x65e5" after a "\\\\" opens the next key's name, no key of its own.
        {"key_name_opening_with_an_escape",
         kFoo,
         kFoo + "\n[Software\\\\\\x65e5] 1\n",
         {added("[HKEY_LOCAL_MACHINE\\\\Software\\\\" + sj("日") + "]")},
         {}},
        {"deleted_in_base_order_among_values",
         "[Software\\\\A] 1\n\"X\"=\"1\"\n\n[Software\\\\B] 1\n\"Y\"=\"2\"\n\n[Software\\\\C] 1\n\"Z\"=\"3\"\n",
         "[Software\\\\A] 1\n\"X\"=\"9\"\n\n[Software\\\\C] 1\n",
         {updated("[HKEY_LOCAL_MACHINE\\\\Software\\\\A] \"X\"=\"9\"")},
         {deleted("[HKEY_LOCAL_MACHINE\\\\Software\\\\A] \"X\"=\"1\""),
          deleted("[HKEY_LOCAL_MACHINE\\\\Software\\\\B]"),
          deleted("[HKEY_LOCAL_MACHINE\\\\Software\\\\B] \"Y\"=\"2\""),
          deleted("[HKEY_LOCAL_MACHINE\\\\Software\\\\C] \"Z\"=\"3\"")}},
        {"hex_wrapped_elsewhere",
         kFoo + "\"H\"=hex:01,02,\\\n  03,04\n",
         kFoo + "\"H\"=hex:01,\\\n  02,03,04\n",
         {},
         {}},
        {"hex_changed_on_second_line",
         kFoo + "\"H\"=hex:01,02,\\\n  03,04\n\"Z\"=\"z\"\n",
         kFoo + "\"H\"=hex:01,02,\\\n  03,05\n\"Z\"=\"z\"\n",
         {updated(kKey + " \"H\"=hex:01,02,03,05")},
         {deleted(kKey + " \"H\"=hex:01,02,03,04")}},
        // A string ending in an escaped backslash does not swallow the next line.
        {"string_ending_in_backslash",
         kFoo + "\"P\"=\"C:\\\\\"\n\"Q\"=\"1\"\n",
         kFoo + "\"P\"=\"C:\\\\\"\n\"Q\"=\"2\"\n",
         {updated(kKey + " \"Q\"=\"2\"")},
         {deleted(kKey + " \"Q\"=\"1\"")}},
        // A line end inside a value, here after a name that ends in "\",
        // is the same whether the file has CR LF or LF.
        {"crlf_inside_a_value", kFoo + "Name\\\r\n  x\r\n", kFoo + "Name\\\r\n  x\r\n", {}, {}},
        {"quote_in_name",
         kFoo + "\"a\\\"b\"=\"1\"\n",
         kFoo + "\"a\\\"b\"=\"2\"\n",
         {updated(kKey + " \"a\\\"b\"=\"2\"")},
         {deleted(kKey + " \"a\\\"b\"=\"1\"")}},
        {"class_attribute_changed",
         kFoo + "#class=\"x\"\n",
         kFoo + "#class=\"y\"\n",
         {updated(kKey + " #class=\"y\"")},
         {deleted(kKey + " #class=\"x\"")}},
        {"link_attribute_added", kFoo, kFoo + "#link\n", {added(kKey + " #link")}, {}},
        // Names and data beyond ASCII, as Wine escapes them, become CP932.
        {"japanese_name",
         kFoo,
         kFoo + "\"\\x540d\\x524d\"=\"\\x5024\\xff5e\"\n",
         {added(kKey + " \"" + sj("名前") + "\"=\"" + sj("値～") + "\"")},
         {}},
    };
}

class RegistryCompareTest : public ::testing::TestWithParam<RegistryCase> {};

// Here the whole current file is passed as one text.
TEST_P(RegistryCompareTest, ReportsValuesAndKeys) {
    const RegistryCase& c = GetParam();
    RegistryReport report;
    compareRegistry(kHead + c.base, kHead + c.current, "HKEY_LOCAL_MACHINE", report);
    EXPECT_EQ(report.addedOrUpdated, c.addedOrUpdated);
    EXPECT_EQ(report.deleted, c.deleted);
}

// The current file read line by line, as the change check reads it, gives
// the same report.
TEST_P(RegistryCompareTest, ReportsTheSameFromLines) {
    const RegistryCase& c = GetParam();
    const std::string current = kHead + c.current;
    size_t pos = 0;
    // Hands out one line per call without its line feed, and false once the text is used up. For
    // "a\nb\n" that is "a", "b", then false, with no empty line after the last line feed. A
    // carriage return stays on the line, so the comparison itself must cope with CR LF.
    auto next = [&](std::string& line) {
        if (pos >= current.size()) return false;
        size_t end = current.find('\n', pos);
        // A last line without a line feed runs to the end of the text; pos then lands one past it
        // and the next call returns false.
        if (end == std::string::npos) end = current.size();
        line.assign(current, pos, end - pos);
        pos = end + 1;
        return true;
    };
    RegistryReport report;
    compareRegistry(kHead + c.base, next, "HKEY_LOCAL_MACHINE", report);
    EXPECT_EQ(report.addedOrUpdated, c.addedOrUpdated);
    EXPECT_EQ(report.deleted, c.deleted);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegistryCompareTest, ::testing::ValuesIn(registryCases()), torumek::fixtures::rowName);

TEST(RegistryCompare, LargeRewriteReportsEveryValue) {
    // No capacity limit: every one of many changed values is reported.
    std::string base = kHead + kFoo, current = kHead + kFooLater;
    // Each value goes from 0 to 1 under an unchanged name, so it yields one updated line and one
    // deleted line, 5000 in each list.
    for (int i = 0; i < 5000; ++i) {
        base += "\"V" + std::to_string(i) + "\"=dword:00000000\n";
        current += "\"V" + std::to_string(i) + "\"=dword:00000001\n";
    }
    RegistryReport report;
    compareRegistry(base, current, "HKEY_CURRENT_USER", report);
    // The size has to be asserted first, since the check below indexes entry 4999.
    ASSERT_EQ(report.addedOrUpdated.size(), 5000u);
    ASSERT_EQ(report.deleted.size(), 5000u);
    // The last value written is the last reported. The root comes from the argument: kHead speaks
    // of Machine, yet the line says HKEY_CURRENT_USER.
    EXPECT_EQ(report.addedOrUpdated[4999], updated("[HKEY_CURRENT_USER\\\\Software\\\\Foo] \"V4999\"=dword:00000001"));
}

// In wine a C++ "\\" is one backslash, so "\\x65e5" is the six characters an escape takes in the
// registry file; expected is in CP932.
struct EscapeCase {
    std::string name;
    std::string wine;
    Bytes expected;
};

class WineEscapesTest : public ::testing::TestWithParam<EscapeCase> {};

// An escape whose character CP932 lacks must come back unchanged, so that no text is lost.
TEST_P(WineEscapesTest, BecomeCp932WhereItHasTheCharacter) {
    EXPECT_EQ(wineEscapesToCp932(GetParam().wine), GetParam().expected);
}

// "\x00e9a" keeps its four digits: cut down to "\xe9", it would take the following "a" for a third
// digit. In "\\x65e5" the doubled backslash is read as a pair first, which leaves x65e5 as plain
// text. A surrogate pair stays escaped because CP932 has no characters beyond U+FFFF, and a
// backslash with nothing after it is kept.
INSTANTIATE_TEST_SUITE_P(Cases, WineEscapesTest,
                         ::testing::ValuesIn(std::vector<EscapeCase>{
                             {"ascii_untouched", "Software\\\\Foo \"a\\\"b\"", "Software\\\\Foo \"a\\\"b\""},
                             {"four_digit_escapes", "\\x65e5\\x672c", sj("日本")},
                             {"escape_before_hex_digit_keeps_four", "\\x00e9a", "\\x00e9a"},
                             {"short_escape_without_cp932_form", "caf\\xe9!", "caf\\xe9!"},
                             {"wave_dash_as_cp932", "\\xff5e", "\x81\x60"},
                             {"surrogate_pair_kept", "\\xd83d\\xde00", "\\xd83d\\xde00"},
                             {"escaped_backslash_before_x", "\\\\x65e5", "\\\\x65e5"},
                             {"lone_backslash_at_end", "a\\", "a\\"},
                         }),
                         torumek::fixtures::rowName);

}  // namespace
}  // namespace torumek
