/*
 * Checks how the text of a list item becomes a file to act on. For a check-file line the name is
 * cut out first; a store item is itself the name. The extension is then taken in upper case, and
 * paths are built only if the name stays inside the directories allowed for its source. A refused
 * name still gives a dropped file, just one without paths.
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
    // Empty when the line holds no name, which differs from a name of no characters.
    std::optional<const char*> name;
};

void PrintTo(const LineNameCase& c, std::ostream* os) { *os << c.label; }

class NameOfACheckFileLine : public ::testing::TestWithParam<LineNameCase> {};

TEST_P(NameOfACheckFileLine, RunsFromTheEqualsSignToThreeCharactersAfterTheDot) {
    const LineNameCase& c = GetParam();
    const auto name = nameInCheckLine(sj(c.line));
    // Both sides must agree on whether there is a name before either is dereferenced.
    ASSERT_EQ(name.has_value(), c.name.has_value());
    if (name) {
        EXPECT_EQ(*name, sj(*c.name));
    }
}

// The name starts after the first equals sign, so "=load=notepad.exe" keeps its second one. It
// ends three characters after the dot, counted in characters: 表示用 is six bytes in code page 932
// and is still taken whole. "FOO.EX" has only two left and ends with the line, and a dot before
// the equals sign does not count.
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

// Where the dropped item comes from: a store listing or a check file.
enum class Item { Store, CheckLine };

// Lets one table drive both sources, whose rules for paths differ.
std::optional<DroppedFile> droppedFile(const StorePaths& paths, Item item, const Bytes& text) {
    return item == Item::Store ? droppedStoreFile(paths, text) : droppedCheckLineFile(paths, text);
}

struct PathCase {
    const char* label;
    Item source;
    const char* item;  // UTF-8
    // Expected in upper case even for a lower-case name, while the paths keep the case of the
    // item.
    const char* extension;
    std::optional<const char*> first;  // nullopt: no path may be built
    // Set only for a check-file name without a directory: it is looked for in WINDOWS first and
    // then in SYSTEM. A SYSTEM prefix settles the place, and a store item has just the store.
    std::optional<const char*> second;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.label; }

class DroppedFilePaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(DroppedFilePaths, NameRulesFirstThenPathsOnlyForSafeNames) {
    const PathCase& c = GetParam();
    // Drive D here, so the letter in the expected paths must come from this object and not from a
    // fixed C.
    const StorePaths paths('D');
    const std::optional<DroppedFile> file = droppedFile(paths, c.source, sj(c.item));
    // Holds for refused names as well: refusal shows in the missing paths and not in a missing
    // result.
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

// In "..\..\v0.txt" the first dot is the first character, so the name ends after "..\." and the
// extension is ".\.". The second byte of 表 in code page 932 is 5C, the code of a backslash;
// SYSTEM\表.EXE must still get its path, while SYSTEM\SUB\X.TXT, with a real separator there, gets
// none.
INSTANTIATE_TEST_SUITE_P(
    Items, DroppedFilePaths,
    ::testing::Values(
        PathCase{"LowerCaseStoreName", Item::Store, "w261201.ini", "INI", "D:\\WINDOWS\\TORUMEK\\w261201.ini",
                 std::nullopt},
        PathCase{"DateFile", Item::Store, "DATE.DAT", "DAT", "D:\\WINDOWS\\TORUMEK\\DATE.DAT", std::nullopt},
        PathCase{"WindowsThenSystem", Item::CheckLine, "追加 =readme.txt 2026", "TXT", "D:\\WINDOWS\\readme.txt",
                 "D:\\WINDOWS\\SYSTEM\\readme.txt"},
        PathCase{"SystemPrefix", Item::CheckLine, "追加 =SYSTEM\\FOO.EXE", "EXE", "D:\\WINDOWS\\SYSTEM\\FOO.EXE",
                 std::nullopt},
        PathCase{"LowerCaseSystemPrefix", Item::CheckLine, "追加 =system\\foo.exe", "EXE",
                 "D:\\WINDOWS\\system\\foo.exe", std::nullopt},
        PathCase{"DoubleByteName", Item::CheckLine, "追加 =SYSTEM\\表.EXE", "EXE", "D:\\WINDOWS\\SYSTEM\\表.EXE",
                 std::nullopt},
        // The name ends three characters after its first ".".
        PathCase{"ParentsOfParents", Item::CheckLine, "追加 =..\\..\\v0.txt", ".\\.", std::nullopt, std::nullopt},
        PathCase{"SystemThenParents", Item::CheckLine, "追加 =SYSTEM\\..\\..\\x.EXE", ".\\.", std::nullopt,
                 std::nullopt},
        PathCase{"SystemSubdirectory", Item::CheckLine, "追加 =SYSTEM\\SUB\\X.TXT", "TXT", std::nullopt, std::nullopt},
        PathCase{"Store", Item::CheckLine, "追加 =TORUMEK\\DATE.DAT", "DAT", std::nullopt, std::nullopt},
        PathCase{"DriveRelative", Item::CheckLine, "追加 =C:X.TXT", "TXT", std::nullopt, std::nullopt},
        PathCase{"Slash", Item::CheckLine, "追加 =sub/X.TXT", "TXT", std::nullopt, std::nullopt},
        PathCase{"RootOfTheDrive", Item::CheckLine, "追加 =\\X.TXT", "TXT", std::nullopt, std::nullopt},
        PathCase{"Dot", Item::CheckLine, "追加 =.", ".", std::nullopt, std::nullopt},
        PathCase{"StoreParent", Item::Store, "..\\WIN.INI", "INI", std::nullopt, std::nullopt},
        PathCase{"StoreSubdirectory", Item::Store, "SUB\\X.INI", "INI", std::nullopt, std::nullopt},
        PathCase{"StoreDriveRelative", Item::Store, "C:X.INI", "INI", std::nullopt, std::nullopt}),
    rowLabel<PathCase>);

// Three ways to have nothing to act on: an empty store item, an empty line, and a line whose name
// has no dot to end it.
TEST(DroppedFile, NothingSelectedOrNoNameIsNoDrop) {
    const StorePaths paths('D');
    EXPECT_FALSE(droppedStoreFile(paths, Bytes()));
    EXPECT_FALSE(droppedCheckLineFile(paths, Bytes()));
    EXPECT_FALSE(droppedCheckLineFile(paths, sj("追加 =NOEXT")));
}

}  // namespace
}  // namespace torumek::fixtures
