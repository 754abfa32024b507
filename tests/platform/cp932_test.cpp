#include <gtest/gtest.h>

#include "platform/cp932.h"
#include "platform/dos_path.h"
#include "platform/drive_table.h"
#include "support/temp_drive.h"

using namespace torumek;

TEST(Cp932, LiteralsUseWindowsForms) {
    EXPECT_EQ(sj("～"), "\x81\x60");
    EXPECT_EQ(sj("　"), "\x81\x40");
    EXPECT_EQ(sj("ﾘｽﾄ"), "\xD8\xBD\xC4");
    EXPECT_EQ(cp932ToUtf8Lossy(sj("ﾌｧｲﾙｻｰﾁ")), "ﾌｧｲﾙｻｰﾁ");
    EXPECT_EQ(cp932ToUtf8Lossy(std::string("ok\xFF\x85\x40", 5)), "ok\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_FALSE(cp932ToUtf8(std::string("\x82", 1)));
}

TEST(Cp932, HostNamesRoundTripEvenWithoutCp932Form) {
    const std::vector<std::string> names = {
        "WIN.INI", "日本語.TXT", "～tilde.txt", "emoji\xF0\x9F\x98\x80.dll", std::string("bad\xFF\xFE.exe"),
        "\xEE\x98\x80private.dll",  // a character that looks like our escape
        "\xE3\x80\x9C" "wavedash.txt",
    };
    for (const auto& n : names) {
        Bytes cp = hostNameToCp932(n);
        EXPECT_EQ(cp932ToHostName(cp), n) << n;
        EXPECT_TRUE(cp932ToUtf8(cp)) << "not valid CP932 for " << n;
    }
    EXPECT_EQ(hostNameToCp932("日本語.TXT"), sj("日本語.TXT"));
}

TEST(DosPath, ParsesComponentsAndKeepsDoubleByteBackslashes) {
    // ソ is 83 5C: its second byte is a backslash and must not split the name.
    auto p = parseDosPath(Bytes("c:\\WINDOWS\\") + sj("ソフト.TXT"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->drive, 'C');
    ASSERT_EQ(p->components.size(), 2u);
    EXPECT_EQ(p->components[1], sj("ソフト.TXT"));
    auto dir = parseDosPath("C:\\WINDOWS\\TORUMEK\\");
    ASSERT_TRUE(dir);
    EXPECT_EQ(dir->components.size(), 2u);
}

TEST(DriveTable, RootFromWineDriveFolderOrNearestWindows) {
    torumek::testing::TempDrive d;
    EXPECT_EQ(driveLetterForRoot("/home/u/.wine/drive_d"), 'D');
    EXPECT_EQ(driveLetterForRoot("/home/u/.wine/drive_c/"), 'C');
    EXPECT_EQ(driveLetterForRoot("/srv/dosbox/c_drive"), 'C');
    auto t = driveTableFromDirectory(d.host("WINDOWS/SYSTEM"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->roots.at('C'), d.root());
    EXPECT_EQ(t->currentSubdir, "WINDOWS\\SYSTEM");
    EXPECT_FALSE(driveTableFromDirectory("/proc/self"));
}
