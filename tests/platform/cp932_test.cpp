#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "platform/cp932.h"
#include "platform/dos_path.h"
#include "platform/drive_table.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

using namespace torumek;

TEST(Cp932, LiteralsUseWindowsForms) {
    EXPECT_EQ(sj("～"), "\x81\x60");
    EXPECT_EQ(sj("　"), "\x81\x40");
    EXPECT_EQ(sj("ﾘｽﾄ"), "\xD8\xBD\xC4");
    EXPECT_EQ(cp932ToUtf8Lossy(sj("ﾌｧｲﾙｻｰﾁ")), "ﾌｧｲﾙｻｰﾁ");
    // A byte that starts no character stays, and what follows it is read afresh.
    EXPECT_EQ(cp932ToUtf8Lossy(std::string("ok\xFF\x85\x40", 5)), "ok\xFF\x85@");
    EXPECT_FALSE(cp932ToUtf8(std::string("\x82", 1)));
}

TEST(Cp932, HostNamesRoundTripEvenWithoutCp932Form) {
    const std::vector<std::string> names = {
        "WIN.INI",
        "日本語.TXT",
        "～tilde.txt",
        "emoji\xF0\x9F\x98\x80.dll",
        std::string("bad\xFF\xFE.exe"),
        "\xEE\x98\x80private.dll",  // a character that looks like our escape
        std::string("\xE3\x80\x9C") + "wavedash.txt",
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

// A lead byte takes only a byte that can end a character, so no "/" or NUL
// hides inside one, as a date file line "\x81/sub" once tried.
TEST(DosPath, LeadByteNeverSwallowsASlashOrControlByte) {
    for (const char* bad :
         {"C:\\WINDOWS\\TORUMEK\\\x81/sub.LST", "C:\\WINDOWS\\\x81\x0A.EXE", "C:\\WINDOWS\\\xE0\x20.EXE"})
        EXPECT_FALSE(parseDosPath(bad)) << bad;
    EXPECT_TRUE(parseDosPath("C:\\WINDOWS\\\x81\x40.EXE"));
}

// "ソフト.TXT" in CP932, its first character ending in a backslash byte. The
// rows hold bytes: converting in them would load the converter before the
// death test below, which needs it not yet loaded.
const char kSoftTxt[] = "\x83\x5C\x83\x74\x83\x67.TXT";

struct ListableCase {
    const char* label;
    std::string name, listed;
};

void PrintTo(const ListableCase& c, std::ostream* os) { *os << c.label; }

class ListableName : public ::testing::TestWithParam<ListableCase> {};

TEST_P(ListableName, HoldsNoLineEndOrSeparator) {
    const ListableCase& c = GetParam();
    EXPECT_EQ(listableName(c.name), c.listed);
    if (c.name != c.listed) {
        EXPECT_FALSE(parseDosPath("C:\\WINDOWS\\" + listableName(c.name)));
    }
}

INSTANTIATE_TEST_SUITE_P(DosPath, ListableName,
                         ::testing::Values(ListableCase{"plain", "WIN.INI", "WIN.INI"},
                                           ListableCase{"line end", "A\r\nB.EXE", "A/0D/0AB.EXE"},
                                           ListableCase{"backslash", "SYSTEM\\K.EXE", "SYSTEM/5CK.EXE"},
                                           ListableCase{"tab", "T\tAB", "T/09AB"},
                                           ListableCase{"colon", "C:APP.EXE", "C/3AAPP.EXE"},
                                           ListableCase{"double byte", kSoftTxt, kSoftTxt},
                                           ListableCase{"lead byte before LF", "\x81\n", "\x81/0A"}),
                         torumek::fixtures::rowLabel<ListableCase>);

TEST(DriveTable, RootFromWineDriveFolderOrNearestWindows) {
    torumek::fixtures::TempDrive d;
    EXPECT_EQ(driveLetterForRoot("/home/u/.wine/drive_d"), 'D');
    EXPECT_EQ(driveLetterForRoot("/home/u/.wine/drive_c/"), 'C');
    EXPECT_EQ(driveLetterForRoot("/srv/dosbox/c_drive"), 'C');
    auto t = driveTableFromDirectory(d.host("WINDOWS/SYSTEM"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->roots.at('C').str(), d.root());
    EXPECT_EQ(t->currentSubdir, "WINDOWS\\SYSTEM");
    EXPECT_FALSE(driveTableFromDirectory("/proc/self"));
}

// With no file descriptor left, the converter's module cannot be loaded: one
// line and status 2, never an abort. The check runs in a fresh process (the
// module stays loaded once any test has used it).
TEST(Cp932DeathTest, ConverterThatCannotBeOpenedEndsWithStatusTwo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto exhaustDescriptors = [] {
        struct rlimit limit {
            64, 64
        };
        ::setrlimit(RLIMIT_NOFILE, &limit);
        while (::open("/dev/null", O_RDONLY) >= 0) {}
    };
    EXPECT_EXIT(
        {
            exhaustDescriptors();
            const auto fault = cp932ConverterFault();
            if (!fault || fault->find("CP932") == std::string::npos) std::_Exit(9);
            sj("表");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(2), "^torumek: cannot open the CP932 text converter \\(iconv\\): .*\n$");
}
