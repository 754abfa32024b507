// The changes view's rows of an INI check file that a real check wrote: each
// line's "[section]" told from the files it compared, as the report tells it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/shell/change_rows.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "watch/change_check.h"

namespace torumek {
namespace {

using fixtures::crlf;
using fixtures::TempDrive;

// The fields of a ChangeRow that the tables compare, with equality and printing of their own. The
// row's type is left out.
struct Row {
    ChangeRow::Kind kind;
    std::string where, oldValue, newValue;
    friend bool operator==(const Row&, const Row&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Row. A
// mismatch then prints readable rows instead of raw bytes.
void PrintTo(const Row& r, std::ostream* os) {
    *os << changeKindText(r.kind) << " | " << r.where << " | " << r.oldValue << " | " << r.newValue;
}

struct IniCase {
    const char* label;
    // An initializer_list only points at its strings. Copies of a case share the arrays that live
    // as long as kCases, so a case must not outlive the object whose braces built it.
    std::initializer_list<std::string> before, after;
    std::vector<Row> rows;
};

void PrintTo(const IniCase& c, std::ostream* os) { *os << c.label; }

using Kind = ChangeRow::Kind;

// The expected rows are compared in order, additions before deletions where a case has both. In "a
// key of two sections deleted from the first" the same COM1: line remains under [Spooler], so only
// the old file can tell that the lost one stood in [Ports]. In the 386Enh case "device" occurs
// twice on each side, so no old line can be matched to a new one, and two additions and two
// deletions are expected instead of updates.
const IniCase kCases[] = {
    {"added key",
     {"[windows]", "load=", "[Desktop]", "Pattern=(None)"},
     {"[windows]", "load=", "[Desktop]", "Pattern=(None)", "Wallpaper=tile.bmp"},
     {{Kind::Added, "WIN.INI [Desktop] Wallpaper", "", "Wallpaper=tile.bmp"}}},
    {"deleted key",
     {"[windows]", "load=", "[Desktop]", "Wallpaper=tile.bmp", "Pattern=(None)"},
     {"[windows]", "load=", "[Desktop]", "Pattern=(None)"},
     {{Kind::Deleted, "WIN.INI [Desktop] Wallpaper", "Wallpaper=tile.bmp", ""}}},
    {"changed key, old and new side by side",
     {"[windows]", "load=", "[Desktop]", "Wallpaper=tile.bmp"},
     {"[windows]", "load=", "[Desktop]", "Wallpaper=leaves.bmp"},
     {{Kind::Updated, "WIN.INI [Desktop] Wallpaper", "Wallpaper=tile.bmp", "Wallpaper=leaves.bmp"}}},
    {"a key of two sections changed in the second",
     {"[Ports]", "COM1:=9600,n,8,1", "[Spooler]", "COM1:=9600,n,8,1"},
     {"[Ports]", "COM1:=9600,n,8,1", "[Spooler]", "COM1:=19200,n,8,1"},
     {{Kind::Updated, "WIN.INI [Spooler] COM1:", "COM1:=9600,n,8,1", "COM1:=19200,n,8,1"}}},
    {"a key of two sections deleted from the first",
     {"[Ports]", "COM1:=9600,n,8,1", "[Spooler]", "COM1:=9600,n,8,1"},
     {"[Ports]", "[Spooler]", "COM1:=9600,n,8,1"},
     {{Kind::Deleted, "WIN.INI [Ports] COM1:", "COM1:=9600,n,8,1", ""}}},
    {"a line without an equals sign",
     {"[windows]", "load=", "[Desktop]", "Pattern=(None)"},
     {"[windows]", "load=", "[Desktop]", "Pattern=(None)", "TileWallpaper"},
     {{Kind::Added, "WIN.INI [Desktop] TileWallpaper", "", "TileWallpaper"}}},
    {"a key of many lines pairs with nothing",
     {"[386Enh]", "device=a.386", "device=b.386"},
     {"[386Enh]", "device=c.386", "device=d.386"},
     {{Kind::Added, "WIN.INI [386Enh] device", "", "device=c.386"},
      {Kind::Added, "WIN.INI [386Enh] device", "", "device=d.386"},
      {Kind::Deleted, "WIN.INI [386Enh] device", "device=a.386", ""},
      {Kind::Deleted, "WIN.INI [386Enh] device", "device=b.386", ""}}},
    {"a new section and its key",
     {"[windows]", "load="},
     {"[windows]", "load=", "[TmApp]", "Enabled=1"},
     {{Kind::Added, "WIN.INI [TmApp]", "", "[TmApp]"}, {Kind::Added, "WIN.INI [TmApp] Enabled", "", "Enabled=1"}}},
};

class IniChangeRows : public ::testing::TestWithParam<IniCase> {};

// Bases on the 1st, WIN.INI changed, the check on the 20th; its check file
// opened as List1 names it.
TEST_P(IniChangeRows, EachLineWithTheSectionItStandsIn) {
    // The first check makes the bases and the second compares against them. SYSTEM.INI is written
    // once and never changed, so it must add no rows to the result.
    const IniCase& c = GetParam();
    TempDrive d;
    d.write("WINDOWS/WIN.INI", crlf(c.before));
    d.write("WINDOWS/SYSTEM.INI", crlf({"[boot]", "shell=progman.exe"}));
    d.clock().set(LocalDate{2026, 12, 1});
    ASSERT_FALSE(ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand).failure);
    d.write("WINDOWS/WIN.INI", crlf(c.after));
    // The date must move on before the second check, so that the bases it compares with are from
    // an earlier day. It also names the check file: 2026-12-20 gives W261220.chk.
    d.clock().set(LocalDate{2026, 12, 20});
    ASSERT_FALSE(ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand).failure);
    ASSERT_TRUE(d.storeHas("W261220.chk"));

    const ChangeFile file = readChangeFile(d.fs(), "W261220.chk");
    // Stops here if the file did not open, as its rows would then say nothing about the check.
    ASSERT_TRUE(file.opened);
    EXPECT_TRUE(file.whole);
    std::vector<Row> rows;
    for (const ChangeRow& r : file.rows) {
        // The type is the same for all the cases, so it is checked here and kept out of the
        // expected rows.
        EXPECT_EQ(r.type, "INI");
        rows.push_back({r.kind, r.where, r.oldValue, r.newValue});
    }
    // On a mismatch the raw check file is printed too, which helps tell a wrong check from a wrong
    // reading of it.
    EXPECT_EQ(rows, c.rows) << d.readStore("W261220.chk");
}

INSTANTIATE_TEST_SUITE_P(RealCheck, IniChangeRows, ::testing::ValuesIn(kCases), fixtures::rowLabel<IniCase>);

// Bases made on the day of the change: the check replaced the base it
// compared with the day's backup, so a deleted line's section is not known
// and the line is shown without one, never with another section's.
TEST(IniChangeRows, ADeletionCompareAgainstTheSameDaysBaseHasNoSection) {
    // The clock is not set in this test, so both checks run on the day the fixture starts with.
    // The file name read below needs that day to be 2026-12-20.
    TempDrive d;
    d.write("WINDOWS/WIN.INI", crlf({"[Ports]", "COM1:=9600", "[Spooler]", "COM1:=9600"}));
    d.write("WINDOWS/SYSTEM.INI", crlf({"[boot]", "shell=progman.exe"}));
    ASSERT_FALSE(ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand).failure);
    // COM1: goes from [Ports] but stays in [Spooler], so a guess from the current file would
    // wrongly name [Spooler]. The added key shows that additions are still placed.
    d.write("WINDOWS/WIN.INI", crlf({"[Ports]", "[Spooler]", "COM1:=9600", "Added=1"}));
    ASSERT_FALSE(ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand).failure);

    const ChangeFile file = readChangeFile(d.fs(), "W261220.chk");
    std::vector<Row> rows;
    for (const ChangeRow& r : file.rows) rows.push_back({r.kind, r.where, r.oldValue, r.newValue});
    // The added line can be found in the current WIN.INI and gets its section. The deleted one has
    // only the file name and the key.
    const std::vector<Row> expected{{Kind::Added, "WIN.INI [Spooler] Added", "", "Added=1"},
                                    {Kind::Deleted, "WIN.INI COM1:", "COM1:=9600", ""}};
    EXPECT_EQ(rows, expected) << d.readStore("W261220.chk");
}

}  // namespace
}  // namespace torumek
