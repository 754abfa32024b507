// Names in list items come from files: none may reach outside the Windows
// directory, its SYSTEM subdirectory (check-file lines) or the store (List1).
// The name and extension rules come first; a name is refused only where a
// path would be built from it.
#include <gtest/gtest.h>

#include "app/window/drop_handlers.h"
#include "browser/browser_test_support.h"
#include "browser/picture_fixtures.h"
#include "platform/cp932.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

namespace torumek::fixtures {
namespace {

const RecordedMessage kGone{sj("このファイルは無いか、削除されました。"), BoxStyle::Exclamation, sj("ファイル削除")};
const RecordedMessage kCannotOpen{sj("ファイルが開けません"), BoxStyle::Stop, "Torumek"};

struct EscapeCase {
    const char* label;
    ListId source;
    const char* item;    // UTF-8
    std::string target;  // the file it aims at, below the drive root
    // The extension is in the open and delete tables, so a path would be
    // built: refused. Otherwise the tables' own rules answer.
    bool refused;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.label; }

const std::vector<EscapeCase> kEscapes = {
    // The name ends three characters after its first ".": "..\." with the
    // extension ".\.", in neither table.
    {"ParentsOfParents", ListId::List2, "追加 =..\\..\\v0.txt", "v0.txt", false},
    {"ParentsToEtc", ListId::List2, "追加 =..\\..\\etc\\passwd.txt 2026/12/01", "", false},
    {"ParentToEtc", ListId::List2, "追加 =..\\etc\\passwd.txt 2026/12/01", "etc/passwd.txt", false},
    {"SystemThenParents", ListId::List2, "追加 =SYSTEM\\..\\..\\x.EXE 2026/12/01", "x.EXE", false},
    {"SystemThenParent", ListId::List2, "追加 =SYSTEM\\..\\WIN.INI", "WINDOWS/WIN.INI", false},
    {"ParentBitmap", ListId::List2, "追加 =..\\outside.BMP", "outside.BMP", false},
    {"DrivePath", ListId::List2, "追加 =C:\\x.TXT", "x.TXT", true},
    {"DriveRelative", ListId::List2, "追加 =C:x.TXT", "x.TXT", true},
    {"SystemSubdirectory", ListId::List2, "追加 =SYSTEM\\SUB\\y.TXT", "WINDOWS/SYSTEM/SUB/y.TXT", true},
    {"StoreByBackslash", ListId::List2, "追加 =TORUMEK\\W261201.INI", "WINDOWS/TORUMEK/W261201.INI", true},
    {"StoreBySlash", ListId::List2, "更新 =TORUMEK/W261201.INI", "WINDOWS/TORUMEK/W261201.INI", true},
    {"RootOfTheDrive", ListId::List2, "追加 =\\x.TXT", "x.TXT", true},
    {"StoreParent", ListId::List1, "..\\WIN.INI", "WINDOWS/WIN.INI", true},
    {"StoreParentSystem", ListId::List1, "..\\SYSTEM\\APP.EXE", "WINDOWS/SYSTEM/APP.EXE", true},
    {"StoreParents", ListId::List1, "..\\..\\outside.BMP", "outside.BMP", true},
    {"StoreSubdirectory", ListId::List1, "SUB\\X.INI", "WINDOWS/TORUMEK/SUB/X.INI", true},
    {"StoreDriveRelative", ListId::List1, "C:..\\WIN.INI", "WINDOWS/WIN.INI", true},
    {"StoreSlash", ListId::List1, "/x.TXT", "x.TXT", true},
};

class RefusedNames : public ::testing::TestWithParam<EscapeCase> {
protected:
    void SetUp() override {
        const std::string bmp = bmpFile(smallColourSpec());
        for (const auto& c : kEscapes)
            if (!c.target.empty()) drive.write(c.target, bmp);
        drive.writeStore("DATE.DAT", crlf({"261220", "261220", "261220", "261220", "261220", "261220"}));
        fillList(drive.ui(), ListId::List1, {"L261220.chk"}, 0);
        fillList(drive.ui(), GetParam().source, {sj(GetParam().item)}, 0);
    }
    void expectEveryTargetKept() {
        for (const auto& other : kEscapes) {
            if (!other.target.empty()) {
                EXPECT_TRUE(drive.exists(other.target)) << other.target;
            }
        }
    }
    TempDrive drive;
};

TEST_P(RefusedNames, OpenStartsNothingOutside) {
    const EscapeCase& c = GetParam();
    drive.ui().setPicture(Picture{1, 1, {0xFFFFFFFF}});
    Image1_DragDrop(drive.ui(), drive.platform(), c.source);
    EXPECT_TRUE(drive.programs().started.empty());
    EXPECT_FALSE(drive.ui().hasPicture());
    // A refused name is given up quietly, as a file in neither directory.
    const std::vector<RecordedMessage> expected =
        c.refused ? std::vector<RecordedMessage>{} : std::vector<RecordedMessage>{kCannotOpen};
    EXPECT_EQ(drive.ui().messages(), expected);
}

TEST_P(RefusedNames, DeleteTouchesNothingOutside) {
    const EscapeCase& c = GetParam();
    Image2_DragDrop(drive.ui(), drive.platform(), c.source);
    expectEveryTargetKept();
    // Outside the delete table nothing is deleted and the entry goes.
    const std::vector<Bytes> left = c.refused ? std::vector<Bytes>{sj(c.item)} : std::vector<Bytes>{};
    EXPECT_EQ(items(drive.ui(), c.source), left);
    const std::vector<RecordedMessage> expected =
        c.refused ? std::vector<RecordedMessage>{kGone} : std::vector<RecordedMessage>{};
    EXPECT_EQ(drive.ui().messages(), expected);
    EXPECT_TRUE(drive.programs().started.empty());
}

INSTANTIATE_TEST_SUITE_P(Items, RefusedNames, ::testing::ValuesIn(kEscapes), rowLabel<EscapeCase>);

}  // namespace
}  // namespace torumek::fixtures
