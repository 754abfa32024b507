/*
 * Runs the two date-file menu actions on a temp drive and checks what they leave in the store, the
 * list box, the menu and the recorded messages. ONEWDATE_Click makes today's copies of the store's
 * INI files and a file list through the writer passed in, then backs up DATE.DAT and fills it with
 * today's stamp; odateback_Click copies the backup back. The failure cases each break one step and
 * check what the steps after it left alone.
 */
#include <gtest/gtest.h>

#include "platform/cp932.h"
#include "store/date_file_actions.h"
#include "support/temp_drive.h"

using namespace torumek;
using torumek::testing::TempDrive;
using torumek::testing::crlf;

namespace {

// Six different stamps, so that a swapped or lost line would show in a comparison.
const std::string kOld = crlf({"261201", "261202", "261203", "261204", "261205", "261206"});
const std::string kToday = crlf({"261220", "261220", "261220", "261220", "261220", "261220"});

struct InitDrive : TempDrive {
    InitDrive() {
        writeStore("WIN.INI", "[windows]\r\n");
        writeStore("SYSTEM.INI", "[boot]\r\n");
        writeStore("DATE.DAT", kOld);
        // Three check files carry today's stamp and one the day before; the action must delete the
        // three and leave L261219.chk.
        for (const char* chk : {"S261220.chk", "W261220.chk", "L261220.chk", "L261219.chk"}) writeStore(chk, "x\r\n");
        ui().addItem(ListId::List1, "earlier item");
        ui().setMenuEnabled(MenuId::odateback, false);
    }
    // Writes a recognisable list, as the change watch's writer would.
    FileListWriter writer() {
        // The lambda keeps a pointer to this drive, so the drive must outlive the writer. The
        // count goes up before the write, so a failed one counts too.
        return [this](const Bytes& name) {
            ++listsWritten;
            return writeLines(fs(), "C:\\WINDOWS\\TORUMEK\\" + name, {"WIN.INI             1993/03/10 03:01:00"}) ==
                   FsStatus::Ok;
        };
    }
    int listsWritten = 0;
};

std::vector<Bytes> items(const Controls& ui) {
    std::vector<Bytes> v;
    for (int i = 0; i < ui.count(ListId::List1); ++i) v.push_back(ui.item(ListId::List1, i));
    return v;
}

}  // namespace

TEST(Initialise, MakesTodaysBasesAndKeepsTheOldDateFile) {
    InitDrive d;
    ONEWDATE_Click(d.ui(), d.platform(), d.writer());
    EXPECT_EQ(d.readStore("W261220.INI"), "[windows]\r\n");
    EXPECT_EQ(d.readStore("S261220.INI"), "[boot]\r\n");
    EXPECT_TRUE(d.storeHas("261220.LST"));
    for (const char* chk : {"S261220.chk", "W261220.chk", "L261220.chk"}) EXPECT_FALSE(d.storeHas(chk)) << chk;
    EXPECT_TRUE(d.storeHas("L261219.chk"));
    EXPECT_EQ(d.readStore("DATE.BAK"), kOld);
    EXPECT_EQ(d.readStore("DATE.DAT"), kToday);
    EXPECT_EQ(items(d.ui()), (std::vector<Bytes>{"earlier item", "W261220.INI", "S261220.INI", "261220.LST"}));
    EXPECT_TRUE(d.ui().menuEnabled(MenuId::odateback));
    EXPECT_FALSE(d.ui().busyPointer());
    EXPECT_EQ(d.ui().caption(LabelId::Label9), "");
    EXPECT_EQ(d.ui().textColor(LabelId::Label9), kMagenta);
    ASSERT_EQ(d.ui().messages().size(), 1u);
    EXPECT_EQ(d.ui().messages()[0], (RecordedMessage{sj("初期化しました。"), BoxStyle::Plain, "Torumek"}));

    // A second one the same day: DATE.BAK then holds today's six stamps.
    d.writeStore("W261220.chk", "again\r\n");
    ONEWDATE_Click(d.ui(), d.platform(), d.writer());
    // The first run left DATE.DAT with today's stamp six times, so the second backs up that, and
    // the original stamps are gone from both files.
    EXPECT_EQ(d.readStore("DATE.BAK"), kToday);
    EXPECT_FALSE(d.storeHas("W261220.chk"));
    EXPECT_EQ(d.listsWritten, 2);
}

TEST(Initialise, FailuresStopWhereTheyHappenWithoutAMessage) {
    {
        InitDrive d;
        // With no DATE.DAT the copies for the day are still made; the run stops at the backup, so
        // the menu item stays disabled and the caption keeps its progress text.
        d.remove("WINDOWS/TORUMEK/DATE.DAT");
        d.writeStore("DATE.BAK", kOld);
        ONEWDATE_Click(d.ui(), d.platform(), d.writer());
        EXPECT_TRUE(d.storeHas("261220.LST"));
        // Nothing is deleted before its replacement is made: the earlier
        // backup of the date file survives a copy that could not be made.
        EXPECT_EQ(d.readStore("DATE.BAK"), kOld);
        EXPECT_FALSE(d.storeHas("DATE.DAT"));
        EXPECT_FALSE(d.ui().menuEnabled(MenuId::odateback));
        EXPECT_TRUE(d.ui().messages().empty());
        EXPECT_EQ(d.ui().caption(LabelId::Label9), sj("初期化中"));
        EXPECT_FALSE(d.ui().busyPointer());
    }
    {
        InitDrive d;
        d.writeStore("W261220.INI", "yesterday's\r\n");
        // The first copy fails here, so nothing after it runs: no second copy, no list, no new
        // list item, and W261220.INI keeps its earlier content.
        d.remove("WINDOWS/TORUMEK/WIN.INI");
        ONEWDATE_Click(d.ui(), d.platform(), d.writer());
        EXPECT_EQ(d.readStore("W261220.INI"), "yesterday's\r\n");
        EXPECT_FALSE(d.storeHas("S261220.INI"));
        EXPECT_EQ(d.listsWritten, 0);
        EXPECT_EQ(d.readStore("DATE.DAT"), kOld);
        EXPECT_EQ(items(d.ui()), std::vector<Bytes>{"earlier item"});
        EXPECT_TRUE(d.ui().messages().empty());
    }
    {
        InitDrive d;
        // A list writer that reports failure must stop the run before DATE.DAT is changed and
        // before the list's check file is deleted.
        ONEWDATE_Click(d.ui(), d.platform(), [](const Bytes&) { return false; });
        EXPECT_EQ(d.readStore("DATE.DAT"), kOld);
        EXPECT_TRUE(d.storeHas("L261220.chk"));
        EXPECT_FALSE(d.ui().busyPointer());
    }
}

TEST(Restore, PutsTheBackupBackOrSaysItCannot) {
    {
        InitDrive d;
        ONEWDATE_Click(d.ui(), d.platform(), d.writer());
        d.ui().clearMessages();
        odateback_Click(d.ui(), d.platform());
        EXPECT_EQ(d.readStore("DATE.DAT"), kOld);
        EXPECT_FALSE(d.storeHas("DATE.BAK"));
        EXPECT_FALSE(d.ui().menuEnabled(MenuId::odateback));
        EXPECT_EQ(d.ui().messages().back(), (RecordedMessage{sj("設定を戻しました。"), BoxStyle::Plain, "Torumek"}));
    }
    {
        // DATE.BAK deleted by hand: the date file stays whole.
        InitDrive d;
        // InitDrive turned the item off; this sets up an enabled item with no backup file behind
        // it.
        d.ui().setMenuEnabled(MenuId::odateback, true);
        odateback_Click(d.ui(), d.platform());
        EXPECT_EQ(d.readStore("DATE.DAT"), kOld);
        EXPECT_TRUE(d.ui().menuEnabled(MenuId::odateback));
        EXPECT_EQ(d.ui().messages().back(), (RecordedMessage{sj("戻せませんでした。"), BoxStyle::Stop, "Torumek"}));
    }
    {
        // Read-only DATE.BAK: copied back, yet it cannot be deleted.
        InitDrive d;
        // The backup differs from the kOld in DATE.DAT, so finding kToday there proves that the
        // copy took place although the delete failed.
        d.writeStore("DATE.BAK", kToday);
        d.setReadOnly("WINDOWS/TORUMEK/DATE.BAK");
        d.ui().setMenuEnabled(MenuId::odateback, true);
        odateback_Click(d.ui(), d.platform());
        EXPECT_EQ(d.readStore("DATE.DAT"), kToday);
        EXPECT_TRUE(d.storeHas("DATE.BAK"));
        EXPECT_TRUE(d.ui().menuEnabled(MenuId::odateback));
        EXPECT_EQ(d.ui().messages().back().text, sj("戻せませんでした。"));
    }
}
