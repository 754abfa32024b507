#include "browser/dropped_file.h"

#include <gtest/gtest.h>

#include "browser_test_support.h"
#include "platform/cp932.h"

namespace torumek::testing {
namespace {

TEST(DroppedFile, NameOfACheckFileLine) {
    struct Case {
        const char* line;  // UTF-8
        std::optional<const char*> name;
    };
    const std::vector<Case> cases = {
        {"追加 =SYSTEM\\FOO.EXE          2026/12/01 10:00:00", "SYSTEM\\FOO.EXE"},
        {"更新 =readme.txt 2026/12/01　", "readme.txt"},
        {"更新 =load=notepad.exe", "load=notepad.exe"},
        {"追加 =SYSTEM\\表.EXE 2026/12/01", "SYSTEM\\表.EXE"},
        // Three characters after the dot, whether they are one or two bytes.
        {"追加 =ﾃｽﾄ.表示用 x", "ﾃｽﾄ.表示用"},
        {"追加 =FOO.EX", "FOO.EX"},
        {"追加 FOO.EXE", std::nullopt},
        {"追加 =FOOEXE", std::nullopt},
        {"追加 .EXE =X", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto name = nameInCheckLine(sj(c.line));
        ASSERT_EQ(name.has_value(), c.name.has_value());
        if (name) {
            EXPECT_EQ(*name, sj(*c.name));
        }
    }
}

TEST(DroppedFile, PathsExtensionAndRefusals) {
    HeadlessControls ui;
    const StorePaths paths('D');
    struct Case {
        ListId source;
        const char* item;  // UTF-8
        DropReading reading;
        const char* extension;
        const char* first;
        std::optional<const char*> second;
    };
    const std::vector<Case> cases = {
        {ListId::List1, "w261201.ini", DropReading::Ok, "INI", "D:\\WINDOWS\\TORUMEK\\w261201.ini", std::nullopt},
        {ListId::List1, "DATE.DAT", DropReading::Ok, "DAT", "D:\\WINDOWS\\TORUMEK\\DATE.DAT", std::nullopt},
        {ListId::List2, "追加 =readme.txt 2026", DropReading::Ok, "TXT", "D:\\WINDOWS\\readme.txt",
         "D:\\WINDOWS\\SYSTEM\\readme.txt"},
        {ListId::List2, "追加 =SYSTEM\\FOO.EXE", DropReading::Ok, "EXE", "D:\\WINDOWS\\SYSTEM\\FOO.EXE", std::nullopt},
        {ListId::List2, "追加 =system\\foo.exe", DropReading::Ok, "EXE", "D:\\WINDOWS\\system\\foo.exe", std::nullopt},
        {ListId::List2, "追加 =SYSTEM\\表.EXE", DropReading::Ok, "EXE", "D:\\WINDOWS\\SYSTEM\\表.EXE", std::nullopt},
        {ListId::List2, "追加 =SYSTEM\\..\\..\\x.EXE", DropReading::Refused, "", "", std::nullopt},
        {ListId::List2, "追加 =..\\..\\etc\\passwd.txt", DropReading::Refused, "", "", std::nullopt},
        {ListId::List2, "追加 =SYSTEM\\SUB\\X.TXT", DropReading::Refused, "", "", std::nullopt},
        {ListId::List2, "追加 =TORUMEK\\DATE.DAT", DropReading::Refused, "", "", std::nullopt},
        {ListId::List2, "追加 =C:X.TXT", DropReading::Refused, "", "", std::nullopt},
        {ListId::List2, "追加 =sub/X.TXT", DropReading::Refused, "", "", std::nullopt},
        {ListId::List2, "追加 =\\X.TXT", DropReading::Refused, "", "", std::nullopt},
        {ListId::List2, "追加 =.", DropReading::Refused, "", "", std::nullopt},
        {ListId::List2, "追加 =NOEXT", DropReading::Nothing, "", "", std::nullopt},
        {ListId::List1, "..\\WIN.INI", DropReading::Refused, "", "", std::nullopt},
        {ListId::List1, "SUB\\X.INI", DropReading::Refused, "", "", std::nullopt},
        {ListId::List1, "C:X.INI", DropReading::Refused, "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        fillList(ui, c.source, {sj(c.item)}, 0);
        const DropResult r = readDroppedFile(ui, paths, c.source);
        ASSERT_EQ(r.reading, c.reading);
        if (r.reading != DropReading::Ok) continue;
        EXPECT_EQ(r.file.extension, c.extension);
        EXPECT_EQ(r.file.firstPath, sj(c.first));
        ASSERT_EQ(r.file.secondPath.has_value(), c.second.has_value());
        if (c.second) {
            EXPECT_EQ(*r.file.secondPath, sj(*c.second));
        }
    }
    // Nothing selected: nothing dropped.
    fillList(ui, ListId::List1, {"WIN.INI"}, -1);
    EXPECT_EQ(readDroppedFile(ui, paths, ListId::List1).reading, DropReading::Nothing);
}

}  // namespace
}  // namespace torumek::testing
