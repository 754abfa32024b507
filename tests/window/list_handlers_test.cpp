#include "app/window/list_handlers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/window/drag_handlers.h"
#include "browser/browser_test_support.h"
#include "platform/cp932.h"
#include "platform/dos_path.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

namespace torumek::fixtures {
namespace {

using Handler = void (*)(Controls&, Platform&);

struct EmptyStoreCase {
    const char* label;
    Handler handler;
    const char* title;  // nullptr: Label7 untouched
    std::vector<Bytes> firstEntries;
    const char* message;  // nullptr: silent
};

void PrintTo(const EmptyStoreCase& c, std::ostream* os) { *os << c.label; }

class EmptyStore : public ::testing::TestWithParam<EmptyStoreCase> {};

TEST_P(EmptyStore, GivesEachRowsTitleEntriesAndMessage) {
    const EmptyStoreCase& c = GetParam();
    TempDrive drive;
    // Leftovers of an earlier list must go.
    fillList(drive.ui(), ListId::List1, {"OLD.INI"}, 0);
    drive.ui().setCaption(LabelId::Label7, sj("ﾄﾞﾗｯｸﾞにて設定可能"));
    c.handler(drive.ui(), drive.platform());

    EXPECT_EQ(items(drive.ui(), ListId::List1), c.firstEntries);
    EXPECT_EQ(drive.ui().caption(LabelId::Label7), sj(c.title ? c.title : "ﾄﾞﾗｯｸﾞにて設定可能"));
    if (c.message) {
        ASSERT_EQ(drive.ui().messages().size(), 1u);
        EXPECT_EQ(drive.ui().messages()[0], (RecordedMessage{sj(c.message), BoxStyle::Information, "torumek"}));
    } else {
        EXPECT_TRUE(drive.ui().messages().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    BackupLists, EmptyStore,
    ::testing::Values(
        EmptyStoreCase{"Command1", Command1_Click, "WIN.INIﾊﾞｯｸｱｯﾌﾟ", {}, nullptr},
        EmptyStoreCase{"Command2", Command2_Click, "SYSTEM.INIﾊﾞｯｸｱｯﾌﾟ", {}, nullptr},
        EmptyStoreCase{"Command3", Command3_Click, "ﾌｧｲﾙ　ﾘｽﾄ", {}, nullptr},
        EmptyStoreCase{"Command4", Command4_Click, "WIN.INI比較内容", {}, "チェックファイルはありません。"},
        EmptyStoreCase{"Command5", Command5_Click, "SYSTEM.INI比較内容", {}, "チェックファイルはありません。"},
        EmptyStoreCase{"Command6", Command6_Click, "ﾌｧｲﾙ比較内容", {}, "チェックファイルはありません。"},
        EmptyStoreCase{"Command8", Command8_Click, nullptr, {"AUTOEXEC.BAT"}, "日付バックアップファイルはありません。"},
        EmptyStoreCase{"Command9", Command9_Click, nullptr, {"CONFIG.SYS"}, "日付バックアップファイルはありません。"},
        EmptyStoreCase{"CREGCHK", CREGCHK_Click, "REGISTRY比較内容", {}, "チェックファイルはありません。"}),
    rowLabel<EmptyStoreCase>);

TEST(BackupLists, MissingStoreDirectoryListsNothing) {
    TempDrive drive;
    drive.remove("WINDOWS/TORUMEK");
    Command6_Click(drive.ui(), drive.platform());
    EXPECT_EQ(drive.ui().count(ListId::List1), 0);
    EXPECT_EQ(drive.ui().messages().size(), 1u);
}

// The names the host directory holds that match, in the host's own order.
std::vector<Bytes> hostOrder(const TempDrive& drive, const char* pattern) {
    std::vector<Bytes> names;
    for (const auto& entry : std::filesystem::directory_iterator(drive.host("WINDOWS/TORUMEK"))) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && dosWildcardMatch(pattern, name)) names.push_back(name);
    }
    return names;
}

struct MatchCase {
    const char* label;
    Handler handler;
    const char* pattern;
    std::vector<std::string> matching;
    Bytes firstEntry;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.label; }

class ThreeMatchingFiles : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ThreeMatchingFiles, GiveThreeItemsInHostOrder) {
    const MatchCase& c = GetParam();
    const std::vector<std::string> others = {"S261201.chk", "DATE.DAT", "NEW.LST", "AUTOEXEC.BAT", "W261201.chk"};
    TempDrive drive;
    for (const auto& n : others) drive.writeStore(n, "x\r\n");
    for (const auto& n : c.matching) drive.writeStore(n, "x\r\n");
    // An entry that is not an ordinary file is never listed.
    drive.mkdir("WINDOWS/TORUMEK/W261299.INI");
    fillList(drive.ui(), ListId::List1, {"OLD"}, 0);
    c.handler(drive.ui(), drive.platform());

    std::vector<Bytes> expected = hostOrder(drive, c.pattern);
    ASSERT_EQ(expected.size(), 3u);
    if (!c.firstEntry.empty()) expected.insert(expected.begin(), c.firstEntry);
    EXPECT_EQ(items(drive.ui(), ListId::List1), expected);
    EXPECT_EQ(drive.ui().selectedIndex(ListId::List1), -1);
    EXPECT_TRUE(drive.ui().messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    BackupLists, ThreeMatchingFiles,
    ::testing::Values(
        MatchCase{"Command1", Command1_Click, "W*.INI", {"W261201.INI", "WIN.INI", "w261130.ini"}, ""},
        MatchCase{"Command3", Command3_Click, "*.LST", {"261201.LST", "NEW.LST", "261202.lst"}, ""},
        MatchCase{"Command6", Command6_Click, "L*.CHK", {"L261201.chk", "L261202.chk", "L261203.CHK"}, ""},
        MatchCase{"Command8", Command8_Click, "*.AUT", {"261201.AUT", "261202.AUT", "261203.AUT"}, "AUTOEXEC.BAT"},
        MatchCase{"CREGCHK", CREGCHK_Click, "R*.CHK", {"R261201.CHK", "R261202.chk", "r261203.CHK"}, ""}),
    rowLabel<MatchCase>);

TEST(BackupLists, TraceReportsFollowTheDirectoryCheckFiles) {
    TempDrive drive;
    drive.writeStore("T261220A.CHK", "trace of: true\r\n");
    Command6_Click(drive.ui(), drive.platform());
    EXPECT_EQ(items(drive.ui(), ListId::List1), (std::vector<Bytes>{"T261220A.CHK"}));
    EXPECT_TRUE(drive.ui().messages().empty());

    drive.writeStore("L261201.chk", "x\r\n");
    drive.writeStore("R261201.CHK", "x\r\n");
    Command6_Click(drive.ui(), drive.platform());
    EXPECT_EQ(items(drive.ui(), ListId::List1), (std::vector<Bytes>{"L261201.chk", "T261220A.CHK"}));
    CREGCHK_Click(drive.ui(), drive.platform());
    EXPECT_EQ(items(drive.ui(), ListId::List1), (std::vector<Bytes>{"R261201.CHK"}));
}

TEST(BackupLists, ListActionLeavesContentViewAndItsLabel) {
    TempDrive drive;
    drive.writeStore("W261201.INI", "a\r\n");
    fillList(drive.ui(), ListId::List2, {"line one", "line two"}, 1);
    drive.ui().setCaption(LabelId::Label6, sj("簡易表示＆ドラッグ表示"));
    Command1_Click(drive.ui(), drive.platform());
    EXPECT_EQ(items(drive.ui(), ListId::List2), (std::vector<Bytes>{"line one", "line two"}));
    EXPECT_EQ(drive.ui().caption(LabelId::Label6), sj("簡易表示＆ドラッグ表示"));
}

TEST(BackupLists, DatedCopiesKeepTheTitleAfterAPressOverList1) {
    TempDrive drive;
    drive.writeStore("261201.CON", "x\r\n");
    Command1_Click(drive.ui(), drive.platform());
    List1_MouseDown(drive.ui(), drive.platform());
    Command9_Click(drive.ui(), drive.platform());
    EXPECT_EQ(drive.ui().caption(LabelId::Label7), sj("ﾄﾞﾗｯｸﾞにて設定可能"));
    EXPECT_EQ(items(drive.ui(), ListId::List1), (std::vector<Bytes>{"CONFIG.SYS", "261201.CON"}));
    EXPECT_TRUE(drive.ui().messages().empty());
}

TEST(BackupLists, DatefileListsDateDatEvenWithoutTheFile) {
    TempDrive drive;
    fillList(drive.ui(), ListId::List1, {"A", "B"}, 1);
    Datefile_Click(drive.ui(), drive.platform());
    EXPECT_EQ(items(drive.ui(), ListId::List1), (std::vector<Bytes>{"DATE.DAT"}));
    EXPECT_EQ(drive.ui().caption(LabelId::Label7), sj("日付設定ファイル"));
    EXPECT_TRUE(drive.ui().messages().empty());
}

}  // namespace
}  // namespace torumek::fixtures
