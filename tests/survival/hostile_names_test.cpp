// Host file names that DOS cannot hold must not forge file-list lines: each
// file gives one line, and a line made from such a name, dropped on the
// waste bin, acts on no file at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/delete_by_drop.h"
#include "browser/dropped_file.h"
#include "platform/cp932.h"
#include "support/store_checks.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "watch/write_file_list.h"

namespace torumek {
namespace {

using fixtures::splitCrlf;
using fixtures::TempDrive;

struct HostileName {
    const char* name;
    std::string file;  // below WINDOWS
};

class HostileNames : public ::testing::TestWithParam<HostileName> {};

TEST_P(HostileNames, MakeOneLineThatNamesNothing) {
    const HostileName& row = GetParam();
    TempDrive d;
    d.write("WINDOWS/WIN.INI", "[windows]\r\n");
    d.write("WINDOWS/SYSTEM/KRNL386.EXE", "MZ");
    d.write("WINDOWS/" + row.file, "MZ");

    ASSERT_TRUE(WriteFileList(d.ui(), d.platform(), Store::at(d.platform()), "NEW.LST"));
    const std::vector<std::string> listed = splitCrlf(d.readStore("NEW.LST"));
    ASSERT_EQ(listed.size(), 3u) << d.readStore("NEW.LST");

    for (const std::string& line : listed) {
        if (line.rfind("WIN.INI ", 0) == 0 || line.rfind("SYSTEM\\KRNL386.EXE ", 0) == 0) continue;
        SCOPED_TRACE(line);
        // As a check-file line, dropped on the waste bin.
        const Bytes checkLine = sj("追加 =") + line;
        const StorePaths paths('C');
        const std::optional<DroppedFile> file = droppedCheckLineFile(paths, checkLine);
        if (file) deleteDroppedFile(d.fs(), paths, *file);
        EXPECT_TRUE(d.exists("WINDOWS/" + row.file));
        EXPECT_TRUE(d.exists("WINDOWS/SYSTEM/KRNL386.EXE"));
        return;
    }
    FAIL() << "no line for the file";
}

INSTANTIATE_TEST_SUITE_P(FileList, HostileNames,
                         ::testing::Values(HostileName{"LineFeedBeforeASystemFile", "A.EXE\nSYSTEM\\KRNL386.EXE"},
                                           HostileName{"CarriageReturn", "B.EXE\r\nC.EXE"},
                                           HostileName{"BackslashLikeASystemFile", "SYSTEM\\KRNL386.EXE"},
                                           HostileName{"ControlByte", "D\x01.EXE"},
                                           HostileName{"ColonLikeADrive", "C:APP.EXE"},
                                           HostileName{"DoubleByteThenLineFeed", "\xE8\xA1\xA8\n.EXE"}),
                         torumek::fixtures::rowName);

}  // namespace
}  // namespace torumek
