/*
 * Runs the mouse-down handlers of List1 and List2 directly, with no real window or pointer, and
 * checks which presses start a drag. Each test fills the lists of a fresh TempDrive, calls the
 * handler, then reads back the recorded drags and the list's drag icon. A table of lines drives
 * the parameterised test of List2, while two plain tests cover missing selections and List1.
 */
#include "app/window/drag_handlers.h"

#include <gtest/gtest.h>

#include "browser/browser_test_support.h"
#include "platform/cp932.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

namespace torumek::fixtures {
namespace {

// One line of List2 and whether pressing on it must start a drag. The line is kept in UTF-8 and
// goes through sj before it enters the list.
struct DragCase {
    const char* line;  // UTF-8
    bool drags;
    const char* label;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DragCase. Without it a failing row is printed as raw bytes.
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.label; }

// Every one of the 22 texts, the cases the texts must not catch, and lines
// whose tag keeps them in place.
const std::vector<DragCase> kDragCases = {
    {"追加 =SYSTEM\\FOO.DLL 2026/12/01", false, "added SYSTEM FOO dot DLL"},
    {"追加 =SYSTEM\\FOO.EXE 2026/12/01", true, "added SYSTEM FOO dot EXE"},
    {"更新 =readme.txt 2026/12/01　", true, "updated readme dot txt"},
    {"削除 =WIN.INI 2026/12/01", false, "deleted WIN dot INI"},
    {"更新 =load=notepad.exe", true, "updated loadnotepad dot exe"},
    {"追加 =AUTOEXEC.BAT", true, "added AUTOEXEC dot BAT"},
    {"追加 =autoexec.bat", true, "added autoexec dot bat"},
    {"追加 =SETUP.Bat", false, "added SETUP dot Bat"},
    {"追加 =OLD.BAK", true, "added OLD dot BAK"},
    {"追加 =SYSTEM\\kbakx.dll", true, "added SYSTEM kbakx dot dll"},
    {"追加 =SYSTEM\\BAKERY.DLL", false, "added SYSTEM BAKERY dot DLL"},
    {"追加 =SYSTEM\\REGSVR.exe", true, "added SYSTEM REGSVR dot exe"},
    {"追加 =SYSTEM\\REGSVR.Exe", false, "added SYSTEM REGSVR dot Exe in mixed case"},
    {"追加 =NOTES.TXT", true, "added NOTES dot TXT"},
    {"追加 =notes.txt", true, "added notes dot txt"},
    {"追加 =SYSTEM.INI", true, "added SYSTEM dot INI"},
    {"追加 =control.ini", true, "added control dot ini"},
    {"追加 =MANUAL.DOC", true, "added MANUAL dot DOC"},
    {"追加 =manual.doc", true, "added manual dot doc"},
    {"追加 =ARCHES.BMP", true, "added ARCHES dot BMP"},
    {"追加 =arches.bmp", true, "added arches dot bmp"},
    {"追加 =SYSTEM\\APP.HLP", true, "added SYSTEM APP dot HLP"},
    {"追加 =app.hlp", true, "added app dot hlp"},
    {"追加 =PROGMAN.ICO", true, "added PROGMAN dot ICO"},
    {"追加 =progman.ico", true, "added progman dot ico"},
    {"追加 =WRITE.WRI", true, "added WRITE dot WRI"},
    {"追加 =letter.wri", true, "added letter dot wri"},
    {"追加 =SSMARQUE.SCR", true, "added SSMARQUE dot SCR"},
    {"追加 =ssmarque.scr", true, "added ssmarque dot scr"},
    {"追加 =SYSTEM\\FONTS.FON", false, "added SYSTEM FONTS dot FON"},
    {"追加 =SYSTEM\\Foo.Txt", false, "added SYSTEM Foo dot Txt"},
    // The second byte of テ (83 65) followed by "xe" is not the text "exe".
    {"追加 =SYSTEM\\テxe.DLL", false, "added SYSTEM te xe dot DLL"},
    {"NEW.EXE 2026/12/01", false, "no tag NEW dot EXE"},
    {" 追加 =FOO.EXE", false, "blank before the tag"},
    {"", false, "empty line"},
};

class List2Line : public ::testing::TestWithParam<DragCase> {};

// The rows show that letter case counts: AUTOEXEC.BAT and autoexec.bat drag, SETUP.Bat does not. A
// text may also match inside a name, as in kbakx.dll, while BAKERY.DLL stays put.
TEST_P(List2Line, QualifiesByTagAndTheTwentyTwoTexts) {
    const DragCase& c = GetParam();
    TempDrive drive;
    // List1 needs a selected row too, or no line of List2 would drag whatever its text.
    fillList(drive.ui(), ListId::List1, {"L261220.chk"}, 0);
    fillList(drive.ui(), ListId::List2, {sj(c.line)}, 0);
    // Trash serves as a marker: a drag replaces it with Document, so finding it afterwards proves
    // that a refused press left the icon alone.
    drive.ui().setListDragIcon(ListId::List2, DragIcon::Trash);
    List2_MouseDown(drive.ui(), drive.platform());
    if (c.drags) {
        // Comparing the whole record also catches a drag started twice or from the wrong list.
        EXPECT_EQ(drive.ui().dragsStarted(), std::vector<ListId>{ListId::List2});
        EXPECT_EQ(drive.ui().listDragIcon(ListId::List2), DragIcon::Document);
    } else {
        EXPECT_TRUE(drive.ui().dragsStarted().empty());
        EXPECT_EQ(drive.ui().listDragIcon(ListId::List2), DragIcon::Trash);
    }
}

INSTANTIATE_TEST_SUITE_P(DragStart, List2Line, ::testing::ValuesIn(kDragCases), rowLabel<DragCase>);

TEST(DragStart, List2StartsNothingWithoutASelectionInList1) {
    TempDrive drive;
    // Index -1 leaves the list filled but with nothing selected.
    fillList(drive.ui(), ListId::List1, {"L261220.chk"}, -1);
    fillList(drive.ui(), ListId::List2, {sj("追加 =SYSTEM\\FOO.EXE")}, 0);
    List2_MouseDown(drive.ui(), drive.platform());
    EXPECT_TRUE(drive.ui().dragsStarted().empty());

    // Now the other way round: List1 has its selection and List2 has none. The record was still
    // empty after the first press, so the check below speaks for this one.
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
    // Checked while nothing is selected, which shows that the title does not depend on a
    // selection.
    EXPECT_EQ(drive.ui().caption(LabelId::Label7), sj("ﾄﾞﾗｯｸﾞにて設定可能"));
    EXPECT_TRUE(drive.ui().dragsStarted().empty());

    // Same list and same handler: only the selection differs from the first press, so it alone
    // accounts for the drag and for Open turning into Document.
    drive.ui().setSelectedIndex(ListId::List1, 0);
    List1_MouseDown(drive.ui(), drive.platform());
    EXPECT_EQ(drive.ui().dragsStarted(), std::vector<ListId>{ListId::List1});
    EXPECT_EQ(drive.ui().listDragIcon(ListId::List1), DragIcon::Document);
}

}  // namespace
}  // namespace torumek::fixtures
