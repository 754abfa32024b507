/*
 * Pins down how a check file's lines become report lines: fill is cut from the header and from
 * updated lines, and a line is led by the INI section that holds it. The table test puts kHeader
 * before a row's check lines, passes them on with the base and current file lines, and compares
 * what follows the header. Two plain tests cover a call without files and the splitting of a file.
 */
#include "store/check_file_lines.h"

#include <gtest/gtest.h>

#include "platform/cp932.h"
#include "store/print_zone.h"
#include "support/table_rows.h"

namespace torumek {
namespace {

std::vector<Bytes> sjLines(std::initializer_list<const char*> lines) {
    std::vector<Bytes> out;
    for (const char* l : lines) out.push_back(sj(l));
    return out;
}

const Bytes kHeader = padToNextPrintZone(sj("261201～の編集内容")) + sj("　　　　　　　　　　　　　　　　");

// `line` is appended as it stands, without sj, so keep it ASCII.
Bytes updatedLine(const char* line) { return padToNextPrintZone(sj("更新 =") + line) + sj("　"); }

struct SectionCase {
    const char* name;
    std::vector<Bytes> base;
    std::vector<Bytes> current;
    std::vector<Bytes> check;  // after the header
    std::vector<Bytes> shown;  // after the header
};

class CheckFileSections : public ::testing::TestWithParam<SectionCase> {};

TEST_P(CheckFileSections, NameTheSectionOfEachLine) {
    const SectionCase& c = GetParam();
    std::vector<Bytes> check{kHeader};
    check.insert(check.end(), c.check.begin(), c.check.end());
    const std::vector<Bytes> shown = checkFileReportLines(check, c.base, c.current);
    // Fatal, because shown[0] and begin() + 1 below need an element.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], sj("261201～の編集内容"));
    EXPECT_EQ(std::vector<Bytes>(shown.begin() + 1, shown.end()), c.shown);
}

// In the second row both base sections hold "load=", but the current [windows] still has it, so
// both lines go to [Desktop]. Equal lines are handed out in file order: the first "on=1" to [a],
// the second to [b].
const SectionCase kSectionCases[] = {
    {"AddedAndDeletedInTheirSections", sjLines({"[windows]", "load=", "[Desktop]", "Wallpaper=(None)"}),
     sjLines({"[windows]", "load=x.exe", "[Desktop]", "Wallpaper=(None)"}),
     sjLines({"追加 =load=x.exe", "削除 =load="}), sjLines({"[windows] 追加 =load=x.exe", "[windows] 削除 =load="})},
    {"SameLineInTwoSectionsGoesWhereTheOtherFileLacksIt", sjLines({"[windows]", "load=", "[Desktop]", "load="}),
     sjLines({"[windows]", "load=", "[Desktop]", "load=x.exe"}), sjLines({"追加 =load=x.exe", "削除 =load="}),
     sjLines({"[Desktop] 追加 =load=x.exe", "[Desktop] 削除 =load="})},
    {"EqualAddedLinesInFileOrder", sjLines({"[a]", "[b]"}), sjLines({"[a]", "on=1", "[b]", "on=1"}),
     sjLines({"追加 =on=1", "追加 =on=1"}), sjLines({"[a] 追加 =on=1", "[b] 追加 =on=1"})},
    {"UpdatedLineLosesItsFill", sjLines({"[fonts]", "Arial (TrueType)=ARIAL.FOT"}),
     sjLines({"[fonts]", "Arial (TrueType)=ARIAL.FOT2"}),
     std::vector<Bytes>{updatedLine("Arial (TrueType)=ARIAL.FOT2"), sj("削除 =Arial (TrueType)=ARIAL.FOT")},
     sjLines({"[fonts] 更新 =Arial (TrueType)=ARIAL.FOT2", "[fonts] 削除 =Arial (TrueType)=ARIAL.FOT"})},
    {"AddedSectionHeaderIsNotLedByItself", sjLines({"[windows]"}), sjLines({"[windows]", "[NewApp]", "Dir=C:\\NEW"}),
     sjLines({"追加 =[NewApp]", "追加 =Dir=C:\\NEW"}), sjLines({"追加 =[NewApp]", "[NewApp] 追加 =Dir=C:\\NEW"})},
    {"LineBeforeAnySectionAndLineFoundNowhere", sjLines({"; comment", "[boot]"}), sjLines({"; new comment", "[boot]"}),
     sjLines({"追加 =; new comment", "削除 =; comment", "削除 =gone"}),
     sjLines({"追加 =; new comment", "削除 =; comment", "削除 =gone"})},
};

INSTANTIATE_TEST_SUITE_P(Lines, CheckFileSections, ::testing::ValuesIn(kSectionCases), torumek::fixtures::rowName);

TEST(CheckFileLines, FileListLinesGetNoSectionWhenNoFilesAreGiven) {
    // The padding between name and date must survive in an added line, and the brackets must not
    // pass for a section.
    const Bytes listed = padToNextPrintZone("SYSTEM\\[X].DRV") + "2026/12/20 10:00:00";
    const std::vector<Bytes> shown =
        checkFileReportLines({kHeader, sj("追加 =") + listed, updatedLine("WIN.COM")}, std::nullopt, std::nullopt);
    EXPECT_EQ(shown, (std::vector<Bytes>{sj("261201～の編集内容"), sj("追加 =") + listed, sj("更新 =WIN.COM")}));
}

TEST(CheckFileLines, SplitLikeTheComparison) {
    // A bare "\n" ends a line too, a blank line stays as an empty entry, and the last line needs
    // no line end.
    EXPECT_EQ(splitFileLines("a\r\nb\n\r\nlast"), (std::vector<Bytes>{"a", "b", "", "last"}));
    EXPECT_EQ(splitFileLines(""), std::vector<Bytes>{});
}

}  // namespace
}  // namespace torumek
