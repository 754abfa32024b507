/*
 * Checks how a list entry becomes a file name and then the paths where that file may be.
 * nameInCheckLine cuts the name out of a check-file line; readDroppedFile takes the selected entry
 * of a list, works out its extension and builds up to two paths. An entry without a name gives no
 * result at all, while a name that could lead out of its directory gives a result with an
 * extension but no paths. The controls are headless and no file is read or written.
 */
#include "browser/dropped_file.h"

#include <gtest/gtest.h>

#include "browser_test_support.h"
#include "platform/cp932.h"
#include "support/table_rows.h"

namespace torumek::fixtures {
namespace {

struct LineNameCase {
    const char* label;
    const char* line;  // UTF-8
    // nullopt means that the line has no name, which is different from an empty one.
    std::optional<const char*> name;
};

void PrintTo(const LineNameCase& c, std::ostream* os) { *os << c.label; }

class NameOfACheckFileLine : public ::testing::TestWithParam<LineNameCase> {};

// The name starts after the first equals sign, so "load=notepad.exe" keeps its own one. It ends
// three characters after the dot, which drops the padding and the date; a shorter rest, as in
// FOO.EX, is taken as it is.
TEST_P(NameOfACheckFileLine, RunsFromTheEqualsSignToThreeCharactersAfterTheDot) {
    const LineNameCase& c = GetParam();
    const auto name = nameInCheckLine(sj(c.line));
    // Asserted first, so that when name holds a value c.name does too and can be read below.
    ASSERT_EQ(name.has_value(), c.name.has_value());
    if (name) {
        EXPECT_EQ(*name, sj(*c.name));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NameOfACheckFileLine,
    ::testing::Values(
        LineNameCase{"FileListLine", "追加 =SYSTEM\\FOO.EXE          2026/12/01 10:00:00", "SYSTEM\\FOO.EXE"},
        LineNameCase{"UpdatedLine", "更新 =readme.txt 2026/12/01　", "readme.txt"},
        LineNameCase{"IniLine", "更新 =load=notepad.exe", "load=notepad.exe"},
        LineNameCase{"DoubleByteName", "追加 =SYSTEM\\表.EXE 2026/12/01", "SYSTEM\\表.EXE"},
        // Three characters after the dot, whether they are one or two bytes.
        LineNameCase{"DoubleByteExtension", "追加 =ﾃｽﾄ.表示用 x", "ﾃｽﾄ.表示用"},
        LineNameCase{"ShortExtension", "追加 =FOO.EX", "FOO.EX"},
        LineNameCase{"NoEqualsSign", "追加 FOO.EXE", std::nullopt}, LineNameCase{"NoDot", "追加 =FOOEXE", std::nullopt},
        LineNameCase{"DotBeforeEquals", "追加 .EXE =X", std::nullopt}, LineNameCase{"Empty", "", std::nullopt}),
    rowLabel<LineNameCase>);

struct PathCase {
    const char* label;
    ListId source;
    const char* item;  // UTF-8
    // Expected in upper case whatever the entry's spelling; the paths keep the spelling, so
    // w261201.ini gives INI and a path ending in w261201.ini.
    const char* extension;
    std::optional<const char*> first;  // nullopt: no path may be built
    // Filled just for a List2 name without a directory: WINDOWS comes first and WINDOWS\SYSTEM
    // second. A store file or a SYSTEM prefix has one place.
    std::optional<const char*> second;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.label; }

class DroppedFilePaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(DroppedFilePaths, NameRulesFirstThenPathsOnlyForSafeNames) {
    const PathCase& c = GetParam();
    HeadlessControls ui;
    // Drive D shows that the paths follow the letter given here.
    const StorePaths paths('D');
    fillList(ui, ListId::List1, {"L261220.chk"}, 0);
    // When the source is List1 this replaces the entry put there just above.
    fillList(ui, c.source, {sj(c.item)}, 0);
    const std::optional<DroppedFile> file = readDroppedFile(ui, paths, c.source);
    // Must hold for the rejected names too: they are still a drop, with an extension, and it is
    // the missing firstPath that says not to touch a file.
    ASSERT_TRUE(file);
    EXPECT_EQ(file->extension, sj(c.extension));
    ASSERT_EQ(file->firstPath.has_value(), c.first.has_value());
    if (c.first) {
        EXPECT_EQ(*file->firstPath, sj(*c.first));
    }
    ASSERT_EQ(file->secondPath.has_value(), c.second.has_value());
    if (c.second) {
        EXPECT_EQ(*file->secondPath, sj(*c.second));
    }
}

// For ..\..\v0.txt the first dot is the first character, so the name is cut to "..\." and its last
// three characters are the odd extension. One leading SYSTEM directory is accepted in either case;
// a further directory, a slash, a leading backslash or a colon is not. C:X.TXT has no backslash,
// but Windows would resolve it against the current directory of drive C.
INSTANTIATE_TEST_SUITE_P(
    Items, DroppedFilePaths,
    ::testing::Values(
        PathCase{"LowerCaseStoreName", ListId::List1, "w261201.ini", "INI", "D:\\WINDOWS\\TORUMEK\\w261201.ini",
                 std::nullopt},
        PathCase{"DateFile", ListId::List1, "DATE.DAT", "DAT", "D:\\WINDOWS\\TORUMEK\\DATE.DAT", std::nullopt},
        PathCase{"WindowsThenSystem", ListId::List2, "追加 =readme.txt 2026", "TXT", "D:\\WINDOWS\\readme.txt",
                 "D:\\WINDOWS\\SYSTEM\\readme.txt"},
        PathCase{"SystemPrefix", ListId::List2, "追加 =SYSTEM\\FOO.EXE", "EXE", "D:\\WINDOWS\\SYSTEM\\FOO.EXE",
                 std::nullopt},
        PathCase{"LowerCaseSystemPrefix", ListId::List2, "追加 =system\\foo.exe", "EXE", "D:\\WINDOWS\\system\\foo.exe",
                 std::nullopt},
        PathCase{"DoubleByteName", ListId::List2, "追加 =SYSTEM\\表.EXE", "EXE", "D:\\WINDOWS\\SYSTEM\\表.EXE",
                 std::nullopt},
        // The name ends three characters after its first ".".
        PathCase{"ParentsOfParents", ListId::List2, "追加 =..\\..\\v0.txt", ".\\.", std::nullopt, std::nullopt},
        PathCase{"SystemThenParents", ListId::List2, "追加 =SYSTEM\\..\\..\\x.EXE", ".\\.", std::nullopt, std::nullopt},
        PathCase{"SystemSubdirectory", ListId::List2, "追加 =SYSTEM\\SUB\\X.TXT", "TXT", std::nullopt, std::nullopt},
        PathCase{"Store", ListId::List2, "追加 =TORUMEK\\DATE.DAT", "DAT", std::nullopt, std::nullopt},
        PathCase{"DriveRelative", ListId::List2, "追加 =C:X.TXT", "TXT", std::nullopt, std::nullopt},
        PathCase{"Slash", ListId::List2, "追加 =sub/X.TXT", "TXT", std::nullopt, std::nullopt},
        PathCase{"RootOfTheDrive", ListId::List2, "追加 =\\X.TXT", "TXT", std::nullopt, std::nullopt},
        PathCase{"Dot", ListId::List2, "追加 =.", ".", std::nullopt, std::nullopt},
        PathCase{"StoreParent", ListId::List1, "..\\WIN.INI", "INI", std::nullopt, std::nullopt},
        PathCase{"StoreSubdirectory", ListId::List1, "SUB\\X.INI", "INI", std::nullopt, std::nullopt},
        PathCase{"StoreDriveRelative", ListId::List1, "C:X.INI", "INI", std::nullopt, std::nullopt}),
    rowLabel<PathCase>);

// Two ways to get no result: List1 has an entry but no selection, and List2 has a selection but
// its line has no dot.
TEST(DroppedFile, NothingSelectedOrNoNameIsNoDrop) {
    HeadlessControls ui;
    const StorePaths paths('D');
    fillList(ui, ListId::List1, {"WIN.INI"}, -1);
    EXPECT_FALSE(readDroppedFile(ui, paths, ListId::List1));
    fillList(ui, ListId::List1, {"L261220.chk"}, 0);
    fillList(ui, ListId::List2, {sj("追加 =NOEXT")}, 0);
    EXPECT_FALSE(readDroppedFile(ui, paths, ListId::List2));
}

}  // namespace
}  // namespace torumek::fixtures
