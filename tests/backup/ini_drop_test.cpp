#include <gtest/gtest.h>

#include "backup/ini_drop.h"
#include "platform/cp932.h"
#include "support/temp_drive.h"

using namespace torumek;
using torumek::testing::TempDrive;
using torumek::testing::crlf;

namespace {

const std::string kSix = crlf({"261201", "261202", "261203", "261204", "261205", "261206"});

struct DropDrive : TempDrive {
    DropDrive() {
        writeStore("WIN.INI", "[windows]\r\nload=\r\n");
        writeStore("SYSTEM.INI", "[boot]\r\nshell=progman.exe\r\n");
        writeStore("DATE.DAT", kSix);
    }
    void select(const Bytes& name) {
        ui().clear(ListId::List1);
        ui().addItem(ListId::List1, name);
        ui().setSelectedIndex(ListId::List1, 0);
    }
    RecordedMessage lastMessage() { return ui().messages().empty() ? RecordedMessage{} : ui().messages().back(); }
};

}  // namespace

TEST(BackUpNow, CopiesTheStoreCopyUnderTodaysStampTwiceADay) {
    DropDrive d;
    d.select("WIN.INI");
    Label1_DragDrop(d.ui(), d.platform());
    EXPECT_EQ(d.readStore("W261220.INI"), "[windows]\r\nload=\r\n");
    d.writeStore("WIN.INI", "[windows]\r\nload=new.exe\r\n");
    d.ui().setSelectedIndex(ListId::List1, 0);
    Label1_DragDrop(d.ui(), d.platform());
    EXPECT_EQ(d.readStore("W261220.INI"), "[windows]\r\nload=new.exe\r\n");
    ASSERT_EQ(d.ui().count(ListId::List1), 3);
    EXPECT_EQ(d.ui().item(ListId::List1, 1), "W261220.INI");
    EXPECT_EQ(d.ui().item(ListId::List1, 2), "W261220.INI");
    EXPECT_EQ(d.lastMessage(), (RecordedMessage{sj("バックアップしました。"), BoxStyle::Stop, "Torumek"}));
    EXPECT_EQ(d.readStore("DATE.DAT"), kSix);

    d.select("SYSTEM.INI");
    Label1_DragDrop(d.ui(), d.platform());
    EXPECT_EQ(d.readStore("S261220.INI"), "[boot]\r\nshell=progman.exe\r\n");
}

TEST(BackUpNow, OnlyTheTwoExactNamesAreAccepted) {
    for (const char* name : {"W261201.INI", "win.ini", "NEW.LST", ""}) {
        DropDrive d;
        d.select(name);
        Label1_DragDrop(d.ui(), d.platform());
        EXPECT_EQ(d.lastMessage(), (RecordedMessage{sj("SYSTEM.INI,　WIN.INI,　以外は無効です。"), BoxStyle::Stop, "Torumek"}))
            << name;
        EXPECT_FALSE(d.storeHas("W261220.INI"));
        EXPECT_EQ(d.ui().count(ListId::List1), 1);
    }
}

TEST(BackUpNow, FailedCopyAddsNoEntryAndTellsTheUser) {
    DropDrive d;
    d.remove("WINDOWS/TORUMEK/WIN.INI");
    d.select("WIN.INI");
    Label1_DragDrop(d.ui(), d.platform());
    EXPECT_FALSE(d.storeHas("W261220.INI"));
    EXPECT_EQ(d.ui().count(ListId::List1), 1);
    EXPECT_EQ(d.lastMessage(), (RecordedMessage{sj("バックアップ出来ませんでした。"), BoxStyle::Stop, "Torumek"}));
}

TEST(SetBase, RewritesOnlyThePairOfTheDroppedKind) {
    struct Case {
        const char* name;
        std::string expected;
    };
    std::vector<Case> cases = {
        {"S261111.INI", crlf({"261111", "261202", "261111", "261204", "261205", "261206"})},
        {"W261111.INI", crlf({"261201", "261111", "261203", "261111", "261205", "261206"})},
        {"261111.LST", crlf({"261201", "261202", "261203", "261204", "261111", "261111"})},
        {"W261220.INI", crlf({"261201", "261220", "261203", "261220", "261205", "261206"})},
        // Neither W nor S: taken as a SYSTEM.INI backup, first six characters.
        {"X261111.INI", crlf({"X26111", "261202", "X26111", "261204", "261205", "261206"})},
    };
    for (const auto& c : cases) {
        DropDrive d;
        d.writeStore("DATE.DAT", kSix + "261299\r\n");  // a seventh line is not kept
        d.select(c.name);
        Image3_DragDrop(d.ui(), d.platform());
        EXPECT_EQ(d.readStore("DATE.DAT"), c.expected) << c.name;
        EXPECT_EQ(d.lastMessage(), (RecordedMessage{sj("設定しました。"), BoxStyle::Information, "Torumek"})) << c.name;
    }
}

TEST(SetBase, RefusedNamesLeaveTheDateFileAndStillClearThePicture) {
    for (const char* name : {"WIN.INI", "SYSTEM.INI", "NEW.LST", "L261201.chk", "261201.AUT", "DATE.DAT", ""}) {
        DropDrive d;
        d.ui().setPicture(Picture{1, 1, {0xFFFFFFFF}});
        d.select(name);
        Image3_DragDrop(d.ui(), d.platform());
        EXPECT_EQ(d.readStore("DATE.DAT"), kSix) << name;
        EXPECT_FALSE(d.ui().hasPicture()) << name;
        EXPECT_EQ(d.lastMessage(), (RecordedMessage{sj("設定出来ません。"), BoxStyle::Stop, "Torumek"})) << name;
    }
}

TEST(SetBase, ShortOrMissingDateFileIsLeftAsItWas) {
    DropDrive d;
    const std::string five = crlf({"261201", "261202", "261203", "261204", "261205"});
    d.writeStore("DATE.DAT", five);
    d.select("S261111.INI");
    Image3_DragDrop(d.ui(), d.platform());
    EXPECT_EQ(d.readStore("DATE.DAT"), five);
    EXPECT_EQ(d.lastMessage().text, sj("設定出来ません。"));
    d.remove("WINDOWS/TORUMEK/DATE.DAT");
    Image3_DragDrop(d.ui(), d.platform());
    EXPECT_FALSE(d.storeHas("DATE.DAT"));
    EXPECT_EQ(d.ui().messages().size(), 2u);
}

TEST(SetBase, StampOfADroppedName) {
    EXPECT_EQ(stampOfDroppedName("S261111.INI"), "261111");
    EXPECT_EQ(stampOfDroppedName("261111.LST"), "261111");
    EXPECT_EQ(stampOfDroppedName("W1"), "1");
    EXPECT_EQ(stampOfDroppedName(""), "");
}
