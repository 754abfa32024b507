/*
 * Checks what a selection in List1 brings into List2: the lines of the named file, read from the
 * store directory, while Label6 tells the display mode. Each test sets up a temporary drive or
 * prefix, fills List1 with a name and the selected index (-1 for none), calls List1_Click directly
 * and reads the controls back. On a prefix a registry check file is reworded for reading; on a
 * drive files appear line for line.
 */
#include "app/window/content_handlers.h"

#include <gtest/gtest.h>

#include "browser/batch_counting_controls.h"
#include "browser/browser_test_support.h"
#include "platform/cp932.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "support/temp_prefix.h"

namespace torumek::fixtures {
namespace {

TEST(ContentView, ShowsEveryLineAsItStands) {
    TempDrive drive;
    // The second byte of 表 in CP932 is 0x5C, the same as a backslash, so this line shows that the
    // text is not cut or changed byte by byte.
    const Bytes japanese = sj("追加 =SYSTEM\\表.EXE");
    drive.writeStore("L261220.chk",
                     "first\r\n\r\n"
                     "a,b,\"quoted\"\r\n" +
                         japanese + "\r\nlast without end");
    fillList(drive.ui(), ListId::List1, {"L261220.chk"}, 0);
    List1_Click(drive.ui(), drive.platform());
    EXPECT_EQ(items(drive.ui(), ListId::List2),
              (std::vector<Bytes>{"first", "", "a,b,\"quoted\"", japanese, "last without end"}));
}

// On a prefix a registry check file reads as the report does: an update
// with its old data, single backslashes, types by name; the characters the
// window's CP932 lacks, and control characters, as Wine's escapes. On a DOS drive a file of the same
// name shows as it stands.
TEST(ContentView, ARegistryCheckFileOnAPrefixShowsHowAPersonReadsIt) {
    Bytes updated = sj("更新 =") + "[HKEY_CURRENT_USER\\\\Software\\\\Wine] \"Version\"=\"win10\"";
    // Pads to a multiple of 14 bytes: 59 bytes get 11 spaces and become 70, and a length already a
    // multiple would get 14 more. Neither the padding nor the wide space put after it appears in
    // the expected item.
    updated.append(14 - updated.size() % 14, ' ');
    // A heading, one update, two additions and one deletion. The deletion carries the update's old
    // data, so on the prefix it becomes the "was" part of the update and gets no item of its own:
    // five lines give four items.
    const std::string file = sj("261201～の編集内容") + "\r\n" + updated + sj("　") + "\r\n" + sj("追加 =") +
                             "[HKEY_CURRENT_USER\\\\Software\\\\A] \"\\x65e5\\x0101\"=dword:00000010\r\n" +
                             sj("追加 =") + "[HKEY_CURRENT_USER\\\\Software\\\\A] \"nl\\n\\1\"=\"x\"\r\n" +
                             sj("削除 =") + "[HKEY_CURRENT_USER\\\\Software\\\\Wine] \"Version\"=\"win7\"\r\n";
    fixtures::TempPrefix p;
    p.open();
    p.write("drive_c/windows/torumek/R261220.CHK", file);
    fillList(p.ui(), ListId::List1, {"R261220.CHK"}, 0);
    List1_Click(p.ui(), p.platform());
    EXPECT_EQ(items(p.ui(), ListId::List2),
              (std::vector<Bytes>{
                  sj("261201～の編集内容"),
                  sj("更新 =[HKEY_CURRENT_USER\\Software\\Wine] \"Version\" = REG_SZ \"win10\" (was REG_SZ \"win7\")"),
                  sj("追加 =[HKEY_CURRENT_USER\\Software\\A] \"日\\x0101\" = REG_DWORD 0x00000010 (16)"),
                  // A control character of a name keeps the list line one line.
                  sj("追加 =[HKEY_CURRENT_USER\\Software\\A] \"nl\\x000a\\x0001\" = REG_SZ \"x\""),
              }));

    TempDrive drive;
    drive.writeStore("R261220.CHK", file);
    fillList(drive.ui(), ListId::List1, {"R261220.CHK"}, 0);
    List1_Click(drive.ui(), drive.platform());
    EXPECT_EQ(items(drive.ui(), ListId::List2).size(), 5u);
}

struct ModeCase {
    const char* label;
    Bytes name;
    const char* mode;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.label; }

class DisplayMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(DisplayMode, FollowsACapitalL) {
    const ModeCase& c = GetParam();
    TempDrive drive;
    if (!c.name.empty()) drive.writeStore(c.name, "x\r\n");
    // Old values in Label6 and List2 make the click prove itself: the caption has to be set and
    // the stale line cleared even with nothing selected.
    drive.ui().setCaption(LabelId::Label6, "before");
    fillList(drive.ui(), ListId::List2, {"stale"}, 0);
    fillList(drive.ui(), ListId::List1, {c.name.empty() ? Bytes("unselected") : c.name}, c.name.empty() ? -1 : 0);
    List1_Click(drive.ui(), drive.platform());
    EXPECT_EQ(drive.ui().caption(LabelId::Label6), sj(c.mode));
    EXPECT_EQ(items(drive.ui(), ListId::List2), c.name.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{"x"});
}

// The two .chk names differ only in the case of their first letter, so that letter alone decides
// the mode between them.
INSTANTIATE_TEST_SUITE_P(ContentView, DisplayMode,
                         ::testing::Values(ModeCase{"directory check file", "L261220.chk", "簡易表示＆ドラッグ表示"},
                                           ModeCase{"lower-case l", "l261220.chk", "簡易表示"},
                                           ModeCase{"generation backup", "W261220.INI", "簡易表示"},
                                           ModeCase{"nothing selected", "", "簡易表示"}),
                         rowLabel<ModeCase>);

TEST(ContentView, StoreCopyIsShownNotTheLiveFile) {
    TempDrive drive;
    drive.write("AUTOEXEC.BAT", "live\r\n");
    drive.writeStore("AUTOEXEC.BAT", "stored\r\n");
    fillList(drive.ui(), ListId::List1, {"AUTOEXEC.BAT"}, 0);
    List1_Click(drive.ui(), drive.platform());
    EXPECT_EQ(items(drive.ui(), ListId::List2), (std::vector<Bytes>{"stored"}));
}

TEST(ContentView, MissingFileLeavesTheListEmptyWithoutMessage) {
    TempDrive drive;
    fillList(drive.ui(), ListId::List2, {"stale"}, 0);
    fillList(drive.ui(), ListId::List1, {"DATE.DAT"}, 0);
    List1_Click(drive.ui(), drive.platform());
    EXPECT_EQ(drive.ui().count(ListId::List2), 0);
    EXPECT_TRUE(drive.ui().messages().empty());
}

TEST(ContentView, NameReachingOutOfTheStoreShowsNothing) {
    TempDrive drive;
    // The targets exist, so an empty list comes from the name being refused and not from a missing
    // file. Even SUB\X.INI, which stays below the store, is not shown.
    drive.write("WINDOWS/WIN.INI", "[windows]\r\n");
    drive.write("WINDOWS/TORUMEK/SUB/X.INI", "inner\r\n");
    for (const Bytes& name : {Bytes("..\\WIN.INI"), Bytes("SUB\\X.INI"), Bytes("C:..\\WIN.INI")}) {
        SCOPED_TRACE(name);
        fillList(drive.ui(), ListId::List1, {name}, 0);
        List1_Click(drive.ui(), drive.platform());
        EXPECT_EQ(drive.ui().count(ListId::List2), 0);
    }
}

TEST(ContentView, FiftyMegabyteFileArrivesWholeInBoundedBatches) {
    TempDrive drive;
    constexpr int kLines = 500000;
    std::string content;
    content.reserve(static_cast<size_t>(kLines) * 102);
    // Each line is its number filled with x to 100 bytes, 102 with CRLF, so 500000 lines make
    // 51,000,000 bytes and an item's text tells its index.
    for (int i = 0; i < kLines; ++i) {
        std::string line = std::to_string(i);
        line.resize(100, 'x');
        content += line + "\r\n";
    }
    drive.writeStore("261220.LST", content);
    content.clear();
    content.shrink_to_fit();

    BatchCountingControls ui(drive.ui());
    fillList(drive.ui(), ListId::List1, {"261220.LST"}, 0);
    List1_Click(ui, drive.platform());

    ASSERT_EQ(drive.ui().count(ListId::List2), kLines);
    std::string expectedLast = std::to_string(kLines - 1);
    expectedLast.resize(100, 'x');
    EXPECT_EQ(drive.ui().item(ListId::List2, kLines - 1), expectedLast);
    // With batches of 4096 this is the first item of the second one, where a slip at the seam
    // would show.
    EXPECT_EQ(drive.ui().item(ListId::List2, 4096).substr(0, 5), "4096x");
    EXPECT_LE(ui.largestBatch, 4096u);
    // Full batches would be 123, since 500000 / 4096 is a little over 122; the limit leaves room
    // for somewhat smaller ones.
    EXPECT_LT(ui.batches, 200);
    EXPECT_EQ(ui.singleAdds, 0);
}

TEST(ContentView, MegabyteLineIsOneItem) {
    TempDrive drive;
    const std::string longLine(1 << 20, 'q');
    drive.writeStore("W261220.chk", "head\r\n" + longLine + "\r\ntail\r\n");
    fillList(drive.ui(), ListId::List1, {"W261220.chk"}, 0);
    List1_Click(drive.ui(), drive.platform());
    ASSERT_EQ(drive.ui().count(ListId::List2), 3);
    // All 1,048,576 bytes have to arrive as one item; the count of 3 and the tail after it show
    // that the line was not split.
    EXPECT_EQ(drive.ui().item(ListId::List2, 1), longLine);
    EXPECT_EQ(drive.ui().item(ListId::List2, 2), "tail");
}

}  // namespace
}  // namespace torumek::fixtures
