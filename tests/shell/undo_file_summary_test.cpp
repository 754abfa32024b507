// What the changes view tells of an undo file: read from the file a real
// registry check wrote over a prefix, and nothing from bytes that are no
// undo file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/undo_file_summary.h"
#include "support/table_rows.h"
#include "support/temp_prefix.h"
#include "watch/change_check.h"

namespace torumek {
namespace {

std::string systemReg(const std::string& body) {
    return fixtures::wineRegistry("REGISTRY\\\\Machine",
                                  "[Software\\\\Wine] 1797740845\n#time=1dd9040cf29fa70\n" + body);
}

// Bases, then an installer's changes: a value changed, a key with values
// added, a value deleted, and a link that regedit cannot take back.
TEST(UndoFileSummary, CountsWhatARealCheckPutsBackAndNamesWhatItLeavesOut) {
    fixtures::TempPrefix p;
    p.write("system.reg", systemReg("\"Version\"=\"8.0\"\n\"Gone\"=\"x\"\n\n[Software\\\\Old] 1797740845\n"));
    p.open();
    ChangeCheck(p.ui(), p.platform(), CheckMode::OnDemand);
    p.write("system.reg", systemReg("\"Version\"=\"9.0\"\n\n[Software\\\\Old] 1797740845\n#link\n\n"
                                    "[Software\\\\Vendor\\\\App] 1797749999\n\"Count\"=dword:00000010\n"));
    ChangeCheck(p.ui(), p.platform(), CheckMode::OnDemand);
    ASSERT_TRUE(p.storeHas("U261220.REG"));

    const std::optional<UndoFileSummary> s = readUndoFileSummary(p.fs(), "R261220.CHK");
    ASSERT_TRUE(s);
    // The added key goes with all below it, in one entry.
    EXPECT_EQ(s->keysRemoved, 1u);
    EXPECT_EQ(s->valuesSet, 2u);  // Version's old data, Gone back
    EXPECT_EQ(s->valuesRemoved, 0u);
    EXPECT_EQ(s->keysRestored, 0u);
    EXPECT_EQ(s->changes(), 3u);
    ASSERT_EQ(s->notUndone.size(), 1u);
    EXPECT_NE(s->notUndone[0].find("#link"), std::string::npos) << s->notUndone[0];
    const std::string text = undoSummaryText("U261220.REG", *s);
    EXPECT_NE(text.find("3 件の変更を元に戻します"), std::string::npos) << text;
    EXPECT_NE(text.find("元に戻せない変更 1 件:\n  "), std::string::npos) << text;
    // The registry check's undo file, not a trace's, and none for an INI check.
    EXPECT_EQ(undoFileNameFor("r261220.chk"), Bytes("U261220.REG"));
    EXPECT_EQ(undoFileNameFor("T261220B.CHK"), Bytes("T261220B.REG"));
    EXPECT_EQ(undoFileNameFor("S261220.CHK"), std::nullopt);
    EXPECT_FALSE(readUndoFileSummary(p.fs(), "T261220A.CHK"));
}

std::string utf16le(const std::string& ascii, bool bom = true) {
    std::string out = bom ? "\xFF\xFE" : "";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

struct BytesCase {
    const char* label;
    std::string bytes;
    std::optional<std::size_t> changes;  // nullopt: no undo file
};

void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.label; }

const std::string kVersion = "Windows Registry Editor Version 5.00\r\n\r\n";

const BytesCase kBytes[] = {
    {"no byte-order mark", utf16le(kVersion + "[-HKEY_CURRENT_USER\\A]\r\n", false), std::nullopt},
    {"UTF-8 text", kVersion + "[-HKEY_CURRENT_USER\\A]\r\n", std::nullopt},
    {"another version", utf16le("REGEDIT4\r\n\r\n[-HKEY_CURRENT_USER\\A]\r\n"), std::nullopt},
    {"an odd last byte", utf16le(kVersion + "[-HKEY_CURRENT_USER\\A]\r\n") + "\x41", 1},
    // A long value goes on over lines ending in a backslash: one value.
    {"continued data",
     utf16le(kVersion + "[HKEY_CURRENT_USER\\A]\r\n\"Big\"=hex:00,01,\\\r\n  02,03\r\n\"Gone\"=-\r\n"), 2},
    {"a key that comes back empty", utf16le(kVersion + "[HKEY_CURRENT_USER\\A]\r\n\r\n[HKEY_CURRENT_USER\\B]\r\n"), 2},
};

class UndoFileBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(UndoFileBytes, OnlyAVersionFiveFileInUtf16leIsOne) {
    const BytesCase& c = GetParam();
    const std::optional<UndoFileSummary> s = summariseUndoFile(c.bytes);
    ASSERT_EQ(s.has_value(), c.changes.has_value());
    if (s) {
        EXPECT_EQ(s->changes(), *c.changes);
    }
}

INSTANTIATE_TEST_SUITE_P(Bytes, UndoFileBytes, ::testing::ValuesIn(kBytes), fixtures::rowLabel<BytesCase>);

}  // namespace
}  // namespace torumek
