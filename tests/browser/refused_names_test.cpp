// Names in list items come from files: none may reach outside the Windows
// directory, its SYSTEM subdirectory (check-file lines) or the store (List1).
#include <gtest/gtest.h>

#include "browser/delete_by_drop.h"
#include "browser/open_by_drop.h"
#include "browser_test_support.h"
#include "picture_fixtures.h"
#include "platform/cp932.h"
#include "support/temp_drive.h"

namespace torumek::testing {
namespace {

// Messages are compared whole, so the text, the box style and the title must all match.
const RecordedMessage kGone{sj("このファイルは無いか、削除されました。"), BoxStyle::Exclamation, sj("ファイル削除")};

struct EscapeCase {
    ListId source;
    const char* item;    // UTF-8
    // Empty where the path would climb above the drive root: from WINDOWS, "..\..\etc" lies
    // outside the temporary drive, so there is no file to write or look for.
    std::string target;  // the file it aims at, below the drive root
};

// The forms covered are parent directories, a drive letter with and without a backslash, a leading
// separator, subdirectories and forward slashes. Several aim into the store or SYSTEM by a route
// their source does not allow.
const std::vector<EscapeCase> kEscapes = {
    {ListId::List2, "追加 =..\\..\\etc\\passwd.txt 2026/12/01", ""},
    {ListId::List2, "追加 =..\\etc\\passwd.txt 2026/12/01", "etc/passwd.txt"},
    {ListId::List2, "追加 =SYSTEM\\..\\..\\x.EXE 2026/12/01", "x.EXE"},
    {ListId::List2, "追加 =SYSTEM\\..\\WIN.INI", "WINDOWS/WIN.INI"},
    {ListId::List2, "追加 =..\\outside.BMP", "outside.BMP"},
    {ListId::List2, "追加 =C:\\x.TXT", "x.TXT"},
    {ListId::List2, "追加 =C:x.TXT", "x.TXT"},
    {ListId::List2, "追加 =SYSTEM\\SUB\\y.TXT", "WINDOWS/SYSTEM/SUB/y.TXT"},
    {ListId::List2, "追加 =TORUMEK\\W261201.INI", "WINDOWS/TORUMEK/W261201.INI"},
    {ListId::List2, "更新 =TORUMEK/W261201.INI", "WINDOWS/TORUMEK/W261201.INI"},
    {ListId::List2, "追加 =\\x.TXT", "x.TXT"},
    {ListId::List1, "..\\WIN.INI", "WINDOWS/WIN.INI"},
    {ListId::List1, "..\\SYSTEM\\APP.EXE", "WINDOWS/SYSTEM/APP.EXE"},
    {ListId::List1, "..\\..\\outside.BMP", "outside.BMP"},
    {ListId::List1, "SUB\\X.INI", "WINDOWS/TORUMEK/SUB/X.INI"},
    {ListId::List1, "C:..\\WIN.INI", "WINDOWS/WIN.INI"},
    {ListId::List1, "/x.TXT", "x.TXT"},
};

// Each target exists and holds a real bitmap, so a refusal cannot be put down to a missing file,
// and a path that slipped through to a .BMP target would show a picture.
void writeTargets(TempDrive& drive) {
    const std::string bmp = bmpFile(smallColourSpec());
    for (const auto& c : kEscapes)
        if (!c.target.empty()) drive.write(c.target, bmp);
}

TEST(RefusedNames, OpenStartsAndShowsNothing) {
    for (const auto& c : kEscapes) {
        SCOPED_TRACE(c.item);
        TempDrive drive;
        writeTargets(drive);
        // List1 needs a selection for List2 cases. For List1 cases the next call replaces this
        // content, so the order of the two calls matters.
        fillList(drive.ui(), ListId::List1, {"L261220.chk"}, 0);
        fillList(drive.ui(), c.source, {sj(c.item)}, 0);
        Image1_DragDrop(drive.ui(), drive.platform(), c.source);
        EXPECT_TRUE(drive.programs().started.empty());
        EXPECT_FALSE(drive.ui().hasPicture());
        // Opening refuses silently, whereas deleting the same item shows a message.
        EXPECT_TRUE(drive.ui().messages().empty());
    }
}

TEST(RefusedNames, DeleteTouchesNothingAndSaysTheFileIsNotThere) {
    for (const auto& c : kEscapes) {
        SCOPED_TRACE(c.item);
        TempDrive drive;
        writeTargets(drive);
        // Supplies the six generation lines that deletion checks names against.
        drive.writeStore("DATE.DAT", crlf({"261220", "261220", "261220", "261220", "261220", "261220"}));
        fillList(drive.ui(), ListId::List1, {"L261220.chk"}, 0);
        fillList(drive.ui(), c.source, {sj(c.item)}, 0);
        Image2_DragDrop(drive.ui(), drive.platform(), c.source);
        // Looks at all the targets and not just this row's own, since a wrongly built path could
        // hit the file of another row.
        for (const auto& other : kEscapes) {
            if (!other.target.empty()) {
                EXPECT_TRUE(drive.exists(other.target)) << other.target;
            }
        }
        // The entry stays in its list, because nothing was deleted.
        EXPECT_EQ(items(drive.ui(), c.source), std::vector<Bytes>{sj(c.item)});
        // Exactly one message, so a refused item is not reported twice.
        EXPECT_EQ(drive.ui().messages(), std::vector<RecordedMessage>{kGone});
        EXPECT_TRUE(drive.programs().started.empty());
    }
}

}  // namespace
}  // namespace torumek::testing
