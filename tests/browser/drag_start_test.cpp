/*
 * Presses the mouse on either list and checks whether a drag starts and which icon it shows. A
 * List2 line drags only if List1 and List2 both have a selection and the line passes the tag and
 * text rules; List1 needs just its own selection. The headless controls record the drags, and that
 * record is what the tests read.
 */
#include "browser/drag_start.h"

#include <gtest/gtest.h>

#include "browser_test_support.h"
#include "platform/cp932.h"
#include "support/temp_drive.h"

namespace torumek::testing {
namespace {

// One List2 line and whether pressing on it starts a drag. The match is on texts and not on the
// extension: kbakx.dll drags although it ends in dll, and SETUP.Bat stays because of its mixed
// case.
struct DragCase {
    const char* line;  // UTF-8
    bool drags;
};

// Every one of the 22 texts, the cases the texts must not catch, and lines
// whose tag keeps them in place.
const std::vector<DragCase> kDragCases = {
    {"追加 =SYSTEM\\FOO.DLL 2026/12/01", false},
    {"追加 =SYSTEM\\FOO.EXE 2026/12/01", true},
    {"更新 =readme.txt 2026/12/01　", true},
    {"削除 =WIN.INI 2026/12/01", false},
    {"更新 =load=notepad.exe", true},
    {"追加 =AUTOEXEC.BAT", true},
    {"追加 =autoexec.bat", true},
    {"追加 =SETUP.Bat", false},
    {"追加 =OLD.BAK", true},
    {"追加 =SYSTEM\\kbakx.dll", true},
    {"追加 =SYSTEM\\BAKERY.DLL", false},
    {"追加 =SYSTEM\\REGSVR.exe", true},
    {"追加 =SYSTEM\\REGSVR.Exe", false},
    {"追加 =NOTES.TXT", true},
    {"追加 =notes.txt", true},
    {"追加 =SYSTEM.INI", true},
    {"追加 =control.ini", true},
    {"追加 =MANUAL.DOC", true},
    {"追加 =manual.doc", true},
    {"追加 =ARCHES.BMP", true},
    {"追加 =arches.bmp", true},
    {"追加 =SYSTEM\\APP.HLP", true},
    {"追加 =app.hlp", true},
    {"追加 =PROGMAN.ICO", true},
    {"追加 =progman.ico", true},
    {"追加 =WRITE.WRI", true},
    {"追加 =letter.wri", true},
    {"追加 =SSMARQUE.SCR", true},
    {"追加 =ssmarque.scr", true},
    {"追加 =SYSTEM\\FONTS.FON", false},
    {"追加 =SYSTEM\\Foo.Txt", false},
    // The second byte of テ (83 65) followed by "xe" is not the text "exe".
    {"追加 =SYSTEM\\テxe.DLL", false},
    {"NEW.EXE 2026/12/01", false},
    {" 追加 =FOO.EXE", false},
    {"", false},
};

TEST(DragStart, List2LinesQualifyByTagAndTheTwentyTwoTexts) {
    for (const auto& c : kDragCases) {
        SCOPED_TRACE(c.line);
        // A new drive for each line, since the drags started are recorded and would otherwise add
        // up.
        TempDrive drive;
        fillList(drive.ui(), ListId::List1, {"L261220.chk"}, 0);
        // The conversion matters for the テ row: its bytes in code page 932 are 83 65 78 65, so a
        // plain byte search would find "exe" starting inside the character. In UTF-8 that could
        // not happen.
        fillList(drive.ui(), ListId::List2, {sj(c.line)}, 0);
        // Starts from another icon, so that Document afterwards proves the press set it and Trash
        // proves it was left alone.
        drive.ui().setListDragIcon(ListId::List2, DragIcon::Trash);
        List2_MouseDown(drive.ui(), drive.platform());
        if (c.drags) {
            EXPECT_EQ(drive.ui().dragsStarted(), std::vector<ListId>{ListId::List2});
            EXPECT_EQ(drive.ui().listDragIcon(ListId::List2), DragIcon::Document);
        } else {
            EXPECT_TRUE(drive.ui().dragsStarted().empty());
            EXPECT_EQ(drive.ui().listDragIcon(ListId::List2), DragIcon::Trash);
        }
    }
}

TEST(DragStart, List2StartsNothingWithoutASelectionInList1) {
    TempDrive drive;
    // The same FOO.EXE entry drags in the table above, so here only the missing selection can hold
    // it back.
    fillList(drive.ui(), ListId::List1, {"L261220.chk"}, -1);
    fillList(drive.ui(), ListId::List2, {sj("追加 =SYSTEM\\FOO.EXE")}, 0);
    List2_MouseDown(drive.ui(), drive.platform());
    EXPECT_TRUE(drive.ui().dragsStarted().empty());

    // The reverse case: List1 has its selection and List2 has none.
    fillList(drive.ui(), ListId::List1, {"L261220.chk"}, 0);
    fillList(drive.ui(), ListId::List2, {sj("追加 =SYSTEM\\FOO.EXE")}, -1);
    List2_MouseDown(drive.ui(), drive.platform());
    EXPECT_TRUE(drive.ui().dragsStarted().empty());
}

TEST(DragStart, List1PressSetsTheTitleAndDragsOnlyASelectedItem) {
    TempDrive drive;
    fillList(drive.ui(), ListId::List1, {"W261201.INI"}, -1);
    drive.ui().setListDragIcon(ListId::List1, DragIcon::Open);
    List1_MouseDown(drive.ui(), drive.platform());
    // The title is set even though nothing is selected and no drag follows.
    EXPECT_EQ(drive.ui().caption(LabelId::Label7), sj("ﾄﾞﾗｯｸﾞにて設定可能"));
    EXPECT_TRUE(drive.ui().dragsStarted().empty());

    drive.ui().setSelectedIndex(ListId::List1, 0);
    List1_MouseDown(drive.ui(), drive.platform());
    // Exactly one entry in the record, so the earlier press without a selection added none.
    EXPECT_EQ(drive.ui().dragsStarted(), std::vector<ListId>{ListId::List1});
    EXPECT_EQ(drive.ui().listDragIcon(ListId::List1), DragIcon::Document);
}

}  // namespace
}  // namespace torumek::testing
