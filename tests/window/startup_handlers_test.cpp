/*
 * Runs the window's activation handler on a temporary drive and checks what it makes of the flag
 * files OPEN, SRH and DATE.BAK in the store. The table-driven test lays a row's files first, then
 * activates with a callback in place of the change check, and compares the menus, the modes the
 * callback received and the minimised state with the row. The single tests cover the captions and
 * date, the menus being set before the check starts, and the flag files keeping their bytes.
 */
#include "app/window/startup_handlers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

using fixtures::TempDrive;

// How a flag file is laid down before the start.
struct Flag {
    // None is the default, so a value-initialised Flag means that nothing is laid.
    enum Kind { None, File, Directory } kind = None;
    std::string bytes;
    // The last table row uses this to lay "open", "Srh" and "date.bak".
    std::string name;  // the on-disk name, when it differs from the usual one
};
Flag none() { return {}; }
// Empty bytes still lay a file, one of zero bytes, which is a different case from none().
Flag file(std::string bytes, std::string name = "") { return {Flag::File, std::move(bytes), std::move(name)}; }
Flag directory() { return {Flag::Directory, "", ""}; }

// A flag of kind None passes both tests and leaves the entry absent. writeStore takes a name
// inside the store, while mkdir needs the path from the drive root, hence the prefix.
void lay(const TempDrive& d, const std::string& name, const Flag& flag) {
    const std::string onDisk = flag.name.empty() ? name : flag.name;
    if (flag.kind == Flag::File) d.writeStore(onDisk, flag.bytes);
    if (flag.kind == Flag::Directory) d.mkdir("WINDOWS/TORUMEK/" + onDisk);
}

// Six bools filled by position, here, in menusOf and in each table row. Reordering the fields
// still compiles but shifts the expected values, so change all three together.
struct Menus {
    bool gosetChecked, backiconChecked, backiconEnabled, dirsrechChecked, dirsrechEnabled, odatebackEnabled;
    friend bool operator==(const Menus&, const Menus&) = default;
};

Menus menusOf(const Controls& ui) {
    return {ui.checked(MenuId::GOSET),    ui.checked(MenuId::backicon),     ui.menuEnabled(MenuId::backicon),
            ui.checked(MenuId::DIRSRECH), ui.menuEnabled(MenuId::DIRSRECH), ui.menuEnabled(MenuId::odateback)};
}

// Makes a failed comparison readable: the row without flag files prints as "GOSET 0 backicon 1/0
// DIRSRECH 0/0 odateback 0".
std::ostream& operator<<(std::ostream& os, const Menus& m) {
    return os << "GOSET " << m.gosetChecked << " backicon " << m.backiconChecked << "/" << m.backiconEnabled
              << " DIRSRECH " << m.dirsrechChecked << "/" << m.dirsrechEnabled << " odateback " << m.odatebackEnabled;
}

struct StartCase {
    const char* label;
    Flag open;
    Flag srh;
    Flag dateBak;
    // In the rows GOSET and the two enabled flags of backicon and DIRSRECH go together, on once
    // OPEN has a first line. DIRSRECH's check follows SRH alone, so it can be checked while
    // disabled.
    Menus menus;
    // Empty when OPEN's first line is neither CHK nor ICO; otherwise one mode, 2 when SRH has a
    // line and 0 when it has none.
    std::vector<int> checks;  // modes handed to the change check, in order
    // True only in the rows whose OPEN line is exactly ICO.
    bool minimized;
};

// checked/enabled: GOSET, backicon, backicon enabled, DIRSRECH, DIRSRECH enabled, odateback enabled
const StartCase kStartCases[] = {
    {"no flag files", none(), none(), none(), {false, true, false, false, false, false}, {}, false},
    {"OPEN CHK, full check", file("CHK\r\n"), none(), none(), {true, false, true, false, true, false}, {0}, false},
    {"OPEN CHK with SRH", file("CHK\r\n"), file("SRH\r\n"), none(), {true, false, true, true, true, false}, {2}, false},
    {"OPEN ICO with SRH", file("ICO\r\n"), file("SRH\r\n"), none(), {true, true, true, true, true, false}, {2}, true},
    {"OPEN ICO without SRH", file("ICO\r\n"), none(), none(), {true, true, true, false, true, false}, {0}, true},
    {"empty OPEN counts as missing",
     file(""),
     file("SRH\r\n"),
     none(),
     {false, true, false, true, false, false},
     {},
     false},
    {"lower-case ico is any other line",
     file("ico\r\n"),
     file("SRH\r\n"),
     none(),
     {true, true, true, true, true, false},
     {},
     false},
    {"empty SRH counts as missing",
     file("CHK\r\n"),
     file(""),
     none(),
     {true, false, true, false, true, false},
     {0},
     false},
    {"GOSET off with SRH left", none(), file("SRH\r\n"), none(), {false, true, false, true, false, false}, {}, false},
    {"DATE.BAK of zero bytes", none(), none(), file(""), {false, true, false, false, false, true}, {}, false},
    {"DATE.BAK that is a directory", none(), none(), directory(), {false, true, false, false, false, false}, {}, false},
    {"OPEN that is a directory",
     directory(),
     file("SRH\r\n"),
     none(),
     {false, true, false, true, false, false},
     {},
     false},
    {"SRH that is a directory",
     file("ICO\r\n"),
     directory(),
     none(),
     {true, true, true, false, true, false},
     {0},
     true},
    {"binary OPEN is any other line",
     file(std::string("\x00\xff\x81\x01garbage", 11)),
     none(),
     none(),
     {true, true, true, false, true, false},
     {},
     false},
    {"binary SRH is a line",
     file("CHK\r\n"),
     file(std::string("\xff\x00\xfe", 3)),
     none(),
     {true, false, true, true, true, false},
     {2},
     false},
    {"OPEN line without its end", file("CHK"), none(), none(), {true, false, true, false, true, false}, {0}, false},
    {"only the first line counts",
     file("CHK\r\nICO\r\n"),
     none(),
     none(),
     {true, false, true, false, true, false},
     {0},
     false},
    {"a blank first line is any other line",
     file("\r\nICO\r\n"),
     none(),
     none(),
     {true, true, true, false, true, false},
     {},
     false},
    {"trailing blank is not CHK", file("CHK \r\n"), none(), none(), {true, true, true, false, true, false}, {}, false},
    {"flag names match without case",
     file("CHK\r\n", "open"),
     file("SRH\r\n", "Srh"),
     file("", "date.bak"),
     {true, false, true, true, true, true},
     {2},
     false},
};

// GoogleTest finds this by argument type and prints the label instead of the whole row.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.label; }

class FlagFiles : public ::testing::TestWithParam<StartCase> {};

TEST_P(FlagFiles, SetTheMenusChecksAndMinimising) {
    const StartCase& c = GetParam();
    TempDrive d;
    // All three go down before the activation, which reads them.
    lay(d, "OPEN", c.open);
    lay(d, "SRH", c.srh);
    lay(d, "DATE.BAK", c.dateBak);

    std::vector<int> checks;
    bool minimizedDuringCheck = false;
    // Samples the minimised state at the moment of the call. In the ICO rows the window must still
    // be normal here and minimised afterwards, which fixes the order: check first, then minimise.
    Form1_Activate(d.ui(), d.platform(), [&](int mode) {
        checks.push_back(mode);
        minimizedDuringCheck = d.ui().minimized();
    });

    EXPECT_EQ(menusOf(d.ui()), c.menus);
    // Compares the number of calls as well as the modes, so an empty list demands that the check
    // was never started.
    EXPECT_EQ(checks, c.checks);
    EXPECT_EQ(d.ui().minimized(), c.minimized);
    EXPECT_FALSE(minimizedDuringCheck);
    // Directories, empty files and binary content must not raise a box either.
    EXPECT_TRUE(d.ui().messages().empty());
}

INSTANTIATE_TEST_SUITE_P(StartupSettings, FlagFiles, ::testing::ValuesIn(kStartCases), fixtures::rowLabel<StartCase>);

TEST(StartupSettings, SetsCaptionsDateAndNormalPointer) {
    TempDrive d;
    // The pointer and the four captions start out wrong on purpose, so a handler that left them
    // alone would fail.
    d.ui().setBusyPointer(true);
    for (LabelId id : {LabelId::Label2, LabelId::Label3, LabelId::Label4, LabelId::Label9})
        d.ui().setCaption(id, "old");

    Form1_Activate(d.ui(), d.platform(), [](int) {});

    for (LabelId id : {LabelId::Label2, LabelId::Label3, LabelId::Label4, LabelId::Label9})
        EXPECT_EQ(d.ui().caption(id), "");
    EXPECT_EQ(d.ui().caption(LabelId::Label5), sj("結果"));
    EXPECT_EQ(d.ui().caption(LabelId::Label6), sj("簡易表示"));
    EXPECT_EQ(d.ui().caption(LabelId::Label7), sj("ファイルリスト"));
    // The date is the drive's clock, with the year cut to its last two digits.
    EXPECT_EQ(d.ui().caption(LabelId::Label1), sj("26年12月20日"));
    EXPECT_FALSE(d.ui().busyPointer());
}

TEST(StartupSettings, DateDigitsKeepTheirLeadingZeros) {
    TempDrive d;
    // Each part has a single significant digit: 2003, 4 and 5 must come out as 03, 04 and 05.
    d.clock().set({2003, 4, 5});
    Form1_Activate(d.ui(), d.platform(), [](int) {});
    EXPECT_EQ(d.ui().caption(LabelId::Label1), sj("03年04月05日"));
}

TEST(StartupSettings, TheChangeCheckSeesTheMenusAlreadySet) {
    TempDrive d;
    // A CHK line is needed for the callback to run at all, and it is also what unchecks backicon.
    d.writeStore("OPEN", "CHK\r\n");
    // Both start as true, so the test also fails if the callback is never called.
    bool backiconCheckedDuringCheck = true;
    bool dirsrechCheckedDuringCheck = true;
    Form1_Activate(d.ui(), d.platform(), [&](int) {
        backiconCheckedDuringCheck = d.ui().checked(MenuId::backicon);
        dirsrechCheckedDuringCheck = d.ui().checked(MenuId::DIRSRECH);
    });
    EXPECT_FALSE(backiconCheckedDuringCheck);
    EXPECT_FALSE(dirsrechCheckedDuringCheck);
}

TEST(StartupSettings, FlagFilesAreOnlyRead) {
    TempDrive d;
    // The explicit length keeps the leading NUL; built from the bare literal the string would be
    // empty.
    const std::string garbage("\x00\xff\x81", 3);
    d.writeStore("OPEN", garbage);
    d.writeStore("SRH", "SRH\r\n");
    Form1_Activate(d.ui(), d.platform(), [](int) {});
    // An exact byte comparison, so a rewrite that normalised or cut the content would show.
    EXPECT_EQ(d.readStore("OPEN"), garbage);
    EXPECT_EQ(d.readStore("SRH"), "SRH\r\n");
}

}  // namespace
}  // namespace torumek
