/*
 * Drives the two drop handlers directly, without a window, against a store on a temporary drive.
 * DropDrive fills the store, select() makes one name the chosen item of List1, and the handler
 * then works from that selection through the controls and platform it is given. Results are read
 * back from three places: the store's files, the entries of List1 and the last recorded message.
 * Label1_DragDrop copies a store file under a dated name, while Image3_DragDrop rewrites lines of
 * DATE.DAT from the dropped name. A selection has to be made before each handler call, since the
 * name comes from nowhere else.
 */
#include <gtest/gtest.h>

#include "app/window/form_handlers.h"
#include "platform/cp932.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

using namespace torumek;
using torumek::fixtures::crlf;
using torumek::fixtures::TempDrive;

namespace {

const std::string kSix = crlf({"261201", "261202", "261203", "261204", "261205", "261206"});

// Each test builds its own, so changes to the store, list or messages do not carry over to the
// next one.
struct DropDrive : TempDrive {
    DropDrive() {
        writeStore("WIN.INI", "[windows]\r\nload=\r\n");
        writeStore("SYSTEM.INI", "[boot]\r\nshell=progman.exe\r\n");
        writeStore("DATE.DAT", kSix);
    }
    // Replaces the whole list, not only the selection, so List1 holds exactly one entry afterwards
    // and tests can count what a drop adds to it.
    void select(const Bytes& name) {
        ui().clear(ListId::List1);
        ui().addItem(ListId::List1, name);
        ui().setSelectedIndex(ListId::List1, 0);
    }
    // With no message recorded this gives a default one, so a comparison with an expected text
    // fails instead of back() reading an empty list.
    RecordedMessage lastMessage() { return ui().messages().empty() ? RecordedMessage{} : ui().messages().back(); }
};

}  // namespace

// The stamp follows the first letter of the source name: WIN.INI becomes W261220.INI and
// SYSTEM.INI becomes S261220.INI. No date is set here, so 261220 rests on the date the drive's
// platform gives.
TEST(BackUpNow, CopiesTheStoreCopyUnderTodaysStampTwiceADay) {
    DropDrive d;
    d.select("WIN.INI");
    Label1_DragDrop(d.ui(), d.platform());
    EXPECT_EQ(d.readStore("W261220.INI"), "[windows]\r\nload=\r\n");
    // New content under the same source name, so the second backup can be told from the first,
    // whose file it must overwrite.
    d.writeStore("WIN.INI", "[windows]\r\nload=new.exe\r\n");
    // Chooses WIN.INI again, so the second drop does not depend on what the first one did to the
    // selection.
    d.ui().setSelectedIndex(ListId::List1, 0);
    Label1_DragDrop(d.ui(), d.platform());
    EXPECT_EQ(d.readStore("W261220.INI"), "[windows]\r\nload=new.exe\r\n");
    // WIN.INI plus one entry for each drop: the second backup replaces the file but still adds its
    // name, leaving W261220.INI listed twice.
    ASSERT_EQ(d.ui().count(ListId::List1), 3);
    EXPECT_EQ(d.ui().item(ListId::List1, 1), "W261220.INI");
    EXPECT_EQ(d.ui().item(ListId::List1, 2), "W261220.INI");
    EXPECT_EQ(d.lastMessage(), (RecordedMessage{sj("バックアップしました。"), BoxStyle::Stop, "Torumek"}));
    EXPECT_EQ(d.readStore("DATE.DAT"), kSix);

    // select() clears those three entries first, so SYSTEM.INI stands alone at index 0.
    d.select("SYSTEM.INI");
    Label1_DragDrop(d.ui(), d.platform());
    EXPECT_EQ(d.readStore("S261220.INI"), "[boot]\r\nshell=progman.exe\r\n");
}

struct RejectedItem {
    const char* label;
    const char* name;
};

// GoogleTest finds this through the type's namespace and prints the label in place of the struct's
// raw bytes.
void PrintTo(const RejectedItem& c, std::ostream* os) { *os << c.label; }

class BackUpNowRejects : public ::testing::TestWithParam<RejectedItem> {};

// A refusal is a message and nothing more: no dated copy is made, and List1 keeps the single entry
// that select() put there.
TEST_P(BackUpNowRejects, OnlyTheTwoExactNamesAreAccepted) {
    DropDrive d;
    d.select(GetParam().name);
    Label1_DragDrop(d.ui(), d.platform());
    EXPECT_EQ(d.lastMessage(),
              (RecordedMessage{sj("SYSTEM.INI,　WIN.INI,　以外は無効です。"), BoxStyle::Stop, "Torumek"}));
    EXPECT_FALSE(d.storeHas("W261220.INI"));
    EXPECT_EQ(d.ui().count(ListId::List1), 1);
}

// The match is on exact case, so win.ini is refused although WIN.INI is in the store. NoSelection
// passes an empty string, which select() adds and chooses as an item, so the count of 1 holds for
// that row as well.
INSTANTIATE_TEST_SUITE_P(Items, BackUpNowRejects,
                         ::testing::Values(RejectedItem{"GenerationBackup", "W261201.INI"},
                                           RejectedItem{"LowerCaseStoreCopy", "win.ini"},
                                           RejectedItem{"FileList", "NEW.LST"}, RejectedItem{"NoSelection", ""}),
                         torumek::fixtures::rowLabel<RejectedItem>);

TEST(BackUpNow, FailedCopyAddsNoEntryAndTellsTheUser) {
    DropDrive d;
    // The name stays acceptable while its source file is gone, so the drop passes the name check
    // and fails at the copy.
    d.remove("WINDOWS/TORUMEK/WIN.INI");
    d.select("WIN.INI");
    Label1_DragDrop(d.ui(), d.platform());
    EXPECT_FALSE(d.storeHas("W261220.INI"));
    EXPECT_EQ(d.ui().count(ListId::List1), 1);
    EXPECT_EQ(d.lastMessage(), (RecordedMessage{sj("バックアップ出来ませんでした。"), BoxStyle::Stop, "Torumek"}));
}

struct SetBaseCase {
    const char* label;
    const char* name;      // UTF-8
    std::string expected;  // the date file afterwards; empty: refused
};

void PrintTo(const SetBaseCase& c, std::ostream* os) { *os << c.label; }

class SetBase : public ::testing::TestWithParam<SetBaseCase> {};

// The date file is kept as three pairs of lines: 1 and 3 for SYSTEM.INI backups, 2 and 4 for
// WIN.INI backups, 5 and 6 for file lists. A drop writes its stamp to both lines of one pair and
// leaves the other four alone.
TEST_P(SetBase, RewritesOnlyThePairOfTheDroppedKindOrRefuses) {
    const SetBaseCase& c = GetParam();
    DropDrive d;
    d.writeStore("DATE.DAT", kSix + "261299\r\n");  // a seventh line is not kept
    // Puts a picture up first, so that its absence after the drop shows the handler took it down,
    // for refused names too.
    d.ui().setPicture(Picture{1, 1, {0xFFFFFFFF}});
    d.select(sj(c.name));
    Image3_DragDrop(d.ui(), d.platform());
    EXPECT_FALSE(d.ui().hasPicture());
    if (c.expected.empty()) {
        // The seventh line is still there, which shows that a refusal does not rewrite the file at
        // all.
        EXPECT_EQ(d.readStore("DATE.DAT"), kSix + "261299\r\n");
        EXPECT_EQ(d.lastMessage(), (RecordedMessage{sj("設定出来ません。"), BoxStyle::Stop, "Torumek"}));
    } else {
        EXPECT_EQ(d.readStore("DATE.DAT"), c.expected);
        EXPECT_EQ(d.lastMessage(), (RecordedMessage{sj("設定しました。"), BoxStyle::Information, "Torumek"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, SetBase,
    ::testing::Values(
        SetBaseCase{"SystemBackup", "S261111.INI", crlf({"261111", "261202", "261111", "261204", "261205", "261206"})},
        SetBaseCase{"WinBackup", "W261111.INI", crlf({"261201", "261111", "261203", "261111", "261205", "261206"})},
        SetBaseCase{"FileList", "261111.LST", crlf({"261201", "261202", "261203", "261204", "261111", "261111"})},
        SetBaseCase{"TodaysBackup", "W261220.INI", crlf({"261201", "261220", "261203", "261220", "261205", "261206"})},
        // Neither W nor S: taken as a SYSTEM.INI backup, first six characters.
        SetBaseCase{"NeitherWNorS", "X261111.INI", crlf({"X26111", "261202", "X26111", "261204", "261205", "261206"})},
        // The stamp is six characters, not six bytes.
        SetBaseCase{"MultibyteStamp", "Sあいう.INI",
                    crlf({sj("あいう.IN"), "261202", sj("あいう.IN"), "261204", "261205", "261206"})},
        SetBaseCase{"MultibyteListStamp", "あいうえおか.LST",
                    crlf({"261201", "261202", "261203", "261204", sj("あいうえおか"), sj("あいうえおか")})},
        // Store names match without regard to case.
        SetBaseCase{"LowerCaseWIniName", "w261111.ini",
                    crlf({"261201", "261111", "261203", "261111", "261205", "261206"})},
        SetBaseCase{"LowerCaseSIniName", "s261111.ini",
                    crlf({"261111", "261202", "261111", "261204", "261205", "261206"})},
        SetBaseCase{"LowerCaseFileList", "261111.lst",
                    crlf({"261201", "261202", "261203", "261204", "261111", "261111"})},
        SetBaseCase{"StoreCopyWinIni", "WIN.INI", ""}, SetBaseCase{"StoreCopySystemIni", "SYSTEM.INI", ""},
        SetBaseCase{"CurrentList", "NEW.LST", ""}, SetBaseCase{"LowerCaseNewLst", "new.lst", ""},
        SetBaseCase{"LowerCaseWinIni", "win.ini", ""}, SetBaseCase{"LowerCaseSystemIni", "system.ini", ""},
        SetBaseCase{"CheckFile", "L261201.chk", ""}, SetBaseCase{"DatedAutoexec", "261201.AUT", ""},
        SetBaseCase{"DateFile", "DATE.DAT", ""}, SetBaseCase{"NoSelection", "", ""}),
    torumek::fixtures::rowLabel<SetBaseCase>);

TEST(SetBaseDateFile, ShortOrMissingDateFileIsLeftAsItWas) {
    DropDrive d;
    const std::string five = crlf({"261201", "261202", "261203", "261204", "261205"});
    d.writeStore("DATE.DAT", five);
    d.select("S261111.INI");
    Image3_DragDrop(d.ui(), d.platform());
    EXPECT_EQ(d.readStore("DATE.DAT"), five);
    EXPECT_EQ(d.lastMessage().text, sj("設定出来ません。"));
    // The selection from the first drop is used again, now with no file to read.
    d.remove("WINDOWS/TORUMEK/DATE.DAT");
    Image3_DragDrop(d.ui(), d.platform());
    // The refused drop must not create the date file either.
    EXPECT_FALSE(d.storeHas("DATE.DAT"));
    // One message for each of the two drops.
    EXPECT_EQ(d.ui().messages().size(), 2u);
}
