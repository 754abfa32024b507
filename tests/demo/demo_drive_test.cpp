/*
 * Generates a demo drive and checks it file by file: leading bytes, text encoding and line counts,
 * bitmap and Write headers, the store folder, and the traces an installation leaves. The DemoDrive
 * fixture makes a new drive for each test, so tests share no files and can run in any order.
 * DemoDriveRows adds one table row to that fixture; a suite built on it has a row struct with a
 * path, a PrintTo for failure output, a TEST_P body and an instantiation named through pathName.
 * The store is compared with the state of GeneratedDrive::kEarlier, the live files with that of
 * kToday.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>

#include "demo_texts.h"
#include "generated_drive.h"
#include "platform/cp932.h"
#include "store/date_file.h"

using namespace torumek;
using torumek::fixtures::GeneratedDrive;
using torumek::fixtures::sameDay;

namespace {

std::uint32_t le32(const std::string& b, std::size_t at) {
    // Each byte goes through unsigned char first: where char is signed, a byte of 0x80 or more
    // would otherwise sign-extend and overwrite the higher bytes. The caller must make sure that
    // at + 3 lies inside the string. Bytes 36 00 00 00 (hex) give 54.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t le16(const std::string& b, std::size_t at) {
    // The shift is done in int, where 0xFF << 8 fits, and the result is narrowed back to 16 bits.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

int countLines(const std::string& text) {
    int n = 0;
    // Counts LF characters, so an unended last line is not counted; the callers pair this with
    // isCrlfText, which demands the final CR LF.
    for (char c : text) n += c == '\n';
    return n;
}

// Every line ends in CR LF, there is no lone CR or LF, and the last line is ended.
::testing::AssertionResult isCrlfText(const std::string& text) {
    // The length test must come before the compare, because size() - 2 on a shorter text would
    // wrap round to a huge position.
    if (text.empty() || text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)
        return ::testing::AssertionFailure() << "does not end in CR LF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Testing i == 0 first keeps text[i - 1] from reading before the start.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return ::testing::AssertionFailure() << "lone LF at " << i;
        // A doubled CR is caught here: in "\r\r\n" the CR at 0 is followed by another CR, not by
        // an LF.
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            return ::testing::AssertionFailure() << "lone CR at " << i;
    }
    return ::testing::AssertionSuccess();
}

bool hasNonAscii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

bool hasLine(const std::string& text, const Bytes& line) {
    // The CR LF put in front lets the first line match like any other. The match covers the whole
    // line, so "load=" is not found in "load=momiji.exe /tray". `line` may itself contain CR LF,
    // which then checks that several lines stand directly after one another.
    return ("\r\n" + text).find("\r\n" + line + "\r\n") != std::string::npos;
}

class DemoDrive : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test reads a drive that was
    // not made.
    void SetUp() override {
        const auto result = drive.generate();
        ASSERT_EQ(result.outcome, demo::DemoOutcome::Made) << result.message;
    }
    GeneratedDrive drive;
};

// A table of rows, each checked on a drive of its own.
template <class Row>
class DemoDriveRows : public DemoDrive, public ::testing::WithParamInterface<Row> {};

// "WINDOWS/SYSTEM/VGA.DRV" -> "WINDOWS_SYSTEM_VGA_DRV".
template <class Row>
std::string pathName(const ::testing::TestParamInfo<Row>& info) {
    // GoogleTest accepts only letters, digits and underscores in these names and needs them unique
    // within a suite, so two rows must not have paths that differ in punctuation alone.
    std::string name = info.param.path;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

struct FileHeadCase {
    const char* path;
    // A std::string and not a const char*, because some heads contain zero bytes that would cut a
    // C string short.
    std::string head;  // the bytes the file begins with
};

// GoogleTest calls this to show the parameter; without it a failure would print the raw bytes of
// the struct.
void PrintTo(const FileHeadCase& c, std::ostream* os) { *os << c.path; }

class PcFile : public DemoDriveRows<FileHeadCase> {};

TEST_P(PcFile, IsThereInItsFormat) {
    const FileHeadCase& c = GetParam();
    ASSERT_TRUE(drive.has(c.path));
    const std::string bytes = drive.file(c.path);
    // For a row with an empty head, such as SETUP.TXT, the comparison below holds for any content,
    // so this size and the presence of the file are all that is tested.
    EXPECT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, c.head.size()), c.head);
}

// The files of a Windows 3.1 PC.
const std::string kMz = "MZ", kHelp("\x3F\x5F\x03\x00", 4), kWrite("\x31\xBE", 2), kBmp = "BM";
// A row runs under a name like DemoDrive/PcFile.IsThereInItsFormat/WINDOWS_WIN_INI, which can be
// used in a test filter.
INSTANTIATE_TEST_SUITE_P(
    DemoDrive, PcFile,
    ::testing::Values(FileHeadCase{"AUTOEXEC.BAT", "@ECHO OFF\r\n"}, FileHeadCase{"CONFIG.SYS", "DEVICE="},
                      FileHeadCase{"WINDOWS/WIN.INI", "[windows]\r\n"},
                      FileHeadCase{"WINDOWS/SYSTEM.INI", "[boot]\r\n"}, FileHeadCase{"WINDOWS/reg.dat", "SHCC3.10"},
                      FileHeadCase{"WINDOWS/NOTEPAD.EXE", kMz}, FileHeadCase{"WINDOWS/REGEDIT.EXE", kMz},
                      FileHeadCase{"WINDOWS/PROGMAN.EXE", kMz}, FileHeadCase{"WINDOWS/WINHELP.HLP", kHelp},
                      FileHeadCase{"WINDOWS/NOTEPAD.HLP", kHelp}, FileHeadCase{"WINDOWS/ARGYLE.BMP", kBmp},
                      FileHeadCase{"WINDOWS/RAINBOW.BMP", kBmp}, FileHeadCase{"WINDOWS/SETUP.TXT", ""},
                      FileHeadCase{"WINDOWS/README.WRI", kWrite}, FileHeadCase{"WINDOWS/SYSTEM/KEYBOARD.DRV", kMz},
                      FileHeadCase{"WINDOWS/SYSTEM/VGA.DRV", kMz}, FileHeadCase{"WINDOWS/SYSTEM/COMMDLG.DLL", kMz},
                      FileHeadCase{"WINDOWS/SYSTEM/MMSYSTEM.DLL", kMz}, FileHeadCase{"WINDOWS/SYSTEM/VGASYS.FON", kMz},
                      FileHeadCase{"WINDOWS/SYSTEM/SSERIFE.FON", kMz},
                      FileHeadCase{"WINDOWS/SYSTEM/MSMINCHO.TTF", std::string("\0\1\0\0", 4)}),
    pathName<FileHeadCase>);

TEST_F(DemoDrive, HoldsTheStoreFolder) {
    // host() starts at the temp directory, so the "demo/" that file() and has() add by themselves
    // must be written out here, as for mtime() further down.
    EXPECT_TRUE(std::filesystem::is_directory(drive.host("demo/WINDOWS/TORUMEK")));
}

struct TextFileCase {
    const char* path;
    // Both bounds are inclusive.
    int minLines, maxLines;
};

void PrintTo(const TextFileCase& c, std::ostream* os) { *os << c.path; }

class TextFile : public DemoDriveRows<TextFileCase> {};

TEST_P(TextFile, IsCrlfLinesOfValidCp932WithJapanese) {
    const TextFileCase& c = GetParam();
    const std::string text = drive.file(c.path);
    EXPECT_TRUE(isCrlfText(text));
    EXPECT_GE(countLines(text), c.minLines);
    EXPECT_LE(countLines(text), c.maxLines);
    EXPECT_TRUE(cp932ToUtf8(text).has_value()) << "not valid CP932";
    // Plain ASCII is valid CP932 too, so the conversion above would pass a file without any
    // Japanese; this line rules that out.
    EXPECT_TRUE(hasNonAscii(text));
}

INSTANTIATE_TEST_SUITE_P(DemoDrive, TextFile,
                         ::testing::Values(TextFileCase{"WINDOWS/WIN.INI", 60, 160},
                                           TextFileCase{"WINDOWS/SYSTEM.INI", 60, 150},
                                           TextFileCase{"AUTOEXEC.BAT", 8, 30}, TextFileCase{"CONFIG.SYS", 8, 30},
                                           TextFileCase{"WINDOWS/SETUP.TXT", 5, 40}),
                         pathName<TextFileCase>);

TEST_F(DemoDrive, IniFilesHoldAJapaneseSetup) {
    const std::string win = drive.file("WINDOWS/WIN.INI");
    for (const char* line :
         {"[Desktop]", "[Extensions]", "[intl]", "[fonts]", "sCountry=日本", "s1159=午前",
          "ＭＳ 明朝 & ＭＳ Ｐ明朝 (TrueType)=MSMINCHO.TTF", "ＭＳ ゴシック & ＭＳ Ｐゴシック (TrueType)=MSGOTHIC.TTF"})
        EXPECT_TRUE(hasLine(win, sj(line))) << line;
    const std::string sys = drive.file("WINDOWS/SYSTEM.INI");
    for (const char* line : {"[boot]", "[386Enh]", "[drivers]", "keyboard.typ=日本語 106 キーボード", "codepage=932"})
        EXPECT_TRUE(hasLine(sys, sj(line))) << line;
}

struct BitmapCase {
    const char* path;
    int width, height, bits;
};

void PrintTo(const BitmapCase& c, std::ostream* os) { *os << c.path; }

class Bitmap : public DemoDriveRows<BitmapCase> {};

TEST_P(Bitmap, IsAValidWindowsBitmap) {
    const BitmapCase& c = GetParam();
    const std::string b = drive.file(c.path);
    // 54 bytes are the 14-byte file header and the 40-byte info header; every field read below
    // lies within them.
    ASSERT_GE(b.size(), 54u);
    // A palette has 2^bits entries of 4 bytes: 4u << 4 is 64 bytes for the 4-bit ARGYLE.BMP. The
    // 24-bit RAINBOW.BMP has none.
    const std::uint32_t palette = c.bits <= 8 ? 4u << c.bits : 0;
    // Rows are padded to whole 32-bit units. ARGYLE.BMP: 32 * 4 = 128 bits, so 16 bytes;
    // RAINBOW.BMP: 48 * 24 = 1152 bits, so 144 bytes.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(c.width * c.bits) + 31) / 32 * 4;
    EXPECT_EQ(le32(b, 2), b.size());
    // The pixels start right after the palette: at 118 for ARGYLE.BMP, at 54 for RAINBOW.BMP.
    EXPECT_EQ(le32(b, 10), 54 + palette);
    EXPECT_EQ(le32(b, 14), 40u);
    EXPECT_EQ(le32(b, 18), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(le32(b, 22), static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(le16(b, 26), 1);
    EXPECT_EQ(le16(b, 28), c.bits);
    // Zero means uncompressed, which the size formula below relies on.
    EXPECT_EQ(le32(b, 30), 0u);
    // ARGYLE.BMP comes to 54 + 64 + 16 * 32 = 630 bytes, RAINBOW.BMP to 54 + 144 * 32 = 4662.
    EXPECT_EQ(b.size(), 54 + palette + rowBytes * static_cast<std::uint32_t>(c.height));
}

INSTANTIATE_TEST_SUITE_P(DemoDrive, Bitmap,
                         ::testing::Values(BitmapCase{"WINDOWS/ARGYLE.BMP", 32, 32, 4},
                                           BitmapCase{"WINDOWS/RAINBOW.BMP", 48, 32, 24}),
                         pathName<BitmapCase>);

TEST_F(DemoDrive, WriteDocumentPointsAtItsOwnText) {
    const std::string w = drive.file("WINDOWS/README.WRI");
    ASSERT_GE(w.size(), 128u);
    // fcMac is the offset just past the text, counted from the start of the file. The text begins
    // after the 128-byte header, so its length is fcMac - 128; an fcMac of 500 would mean 372
    // bytes of text.
    const std::uint32_t fcMac = le32(w, 14);
    EXPECT_EQ(w.size() % 128, 0u);
    EXPECT_EQ(le16(w, 96) * 128u, w.size());  // pnMac: pages in the file
    EXPECT_EQ(w.substr(128, fcMac - 128), demo::joinCrlf(demo::readmeWriParagraphs()));
}

TEST_F(DemoDrive, StoreHoldsTheBasesOfTheEarlierDay) {
    // GeneratedDrive::kEarlier written as yymmdd; the two must change together.
    const std::string base = "261206";
    std::string six;
    for (int i = 0; i < 6; ++i) six += base + "\r\n";
    // Named as the change check names it when it first makes it.
    EXPECT_EQ(drive.file("WINDOWS/TORUMEK/date.dat"), six);

    // Generation backups and store copies hold the INI files as they were
    // before the installation.
    const std::string oldWin = demo::joinCrlf(demo::winIniLines()), oldSys = demo::joinCrlf(demo::systemIniLines());
    EXPECT_EQ(drive.file("WINDOWS/TORUMEK/W" + base + ".INI"), oldWin);
    EXPECT_EQ(drive.file("WINDOWS/TORUMEK/S" + base + ".INI"), oldSys);
    EXPECT_EQ(drive.file("WINDOWS/TORUMEK/WIN.INI"), oldWin);
    EXPECT_EQ(drive.file("WINDOWS/TORUMEK/SYSTEM.INI"), oldSys);
    // Shows that the installation did change the live file, so the comparisons above really tell
    // old from new.
    EXPECT_NE(drive.file("WINDOWS/WIN.INI"), oldWin);

    // The file list of that day knows the old files only.
    const std::string list = "\r\n" + drive.file("WINDOWS/TORUMEK/" + base + ".LST");
    EXPECT_TRUE(isCrlfText(list));
    EXPECT_EQ("\r\n" + drive.file("WINDOWS/TORUMEK/NEW.LST"), list);
    EXPECT_NE(list.find("\r\nPRINTERS.TXT"), std::string::npos);
    EXPECT_NE(list.find("\r\nSYSTEM\\CTL3D.DLL"), std::string::npos);
    // Searched without the leading CR LF, so that the name is missed nowhere; MJDRAW.DLL would
    // stand behind "SYSTEM\" and an anchored search could not see it.
    EXPECT_EQ(list.find("MOMIJI.EXE"), std::string::npos);
    EXPECT_EQ(list.find("MJDRAW.DLL"), std::string::npos);

    // Store copies of the start-up files, with the old versions and times.
    EXPECT_EQ(drive.file("WINDOWS/TORUMEK/AUTOEXEC.BAT"), demo::joinCrlf(demo::autoexecLines()));
    // The installation leaves CONFIG.SYS alone, so the store copy still equals the live file,
    // unlike AUTOEXEC.BAT and reg.dat.
    EXPECT_EQ(drive.file("WINDOWS/TORUMEK/CONFIG.SYS"), drive.file("CONFIG.SYS"));
    EXPECT_EQ(drive.file("WINDOWS/TORUMEK/REG.DAT").substr(0, 8), "SHCC3.10");
    EXPECT_NE(drive.file("WINDOWS/TORUMEK/REG.DAT"), drive.file("WINDOWS/reg.dat"));
    EXPECT_LT(drive.mtime("demo/WINDOWS/TORUMEK/AUTOEXEC.BAT"), drive.mtime("demo/AUTOEXEC.BAT"));

    EXPECT_EQ(drive.file("WINDOWS/TORUMEK/OPEN"), "CHK\r\n");

    // Nothing was found changed on that day, and everything in the store
    // carries a time of that day or before.
    const std::time_t endOfDay = demo::localTime(GeneratedDrive::kEarlier, 23, 59, 59);
    for (const auto& e : std::filesystem::directory_iterator(drive.host("demo/WINDOWS/TORUMEK"))) {
        const std::string name = e.path().filename().string();
        SCOPED_TRACE(name);
        // Only names longer than four characters have an extension here: "NEW.LST" gives ".LST",
        // while "OPEN" gives an empty string.
        const std::string ext = name.size() > 4 ? name.substr(name.size() - 4) : "";
        // The comparison is case-sensitive, hence both spellings of .chk. These are endings that
        // dated copies and check reports carry.
        for (const char* dated : {".chk", ".CHK", ".AUT", ".CON", ".reg"}) EXPECT_NE(ext, dated);
        EXPECT_LE(drive.mtime("demo/WINDOWS/TORUMEK/" + name), endOfDay);
    }
}

struct LiveFileCase {
    const char* path;
    bool installed;  // written by the installation, today
};

void PrintTo(const LiveFileCase& c, std::ostream* os) { *os << c.path; }

class LiveFile : public DemoDriveRows<LiveFileCase> {};

TEST_P(LiveFile, IsOfTodayWhenTheInstallationWroteIt) {
    const LiveFileCase& c = GetParam();
    ASSERT_TRUE(drive.has(c.path));
    // Comparing the two bools tests both directions: an installed file must be of today, and an
    // untouched one must not be.
    EXPECT_EQ(sameDay(drive.dayOf(c.path), GeneratedDrive::kToday), c.installed);
}

INSTANTIATE_TEST_SUITE_P(
    DemoDrive, LiveFile,
    ::testing::Values(LiveFileCase{"WINDOWS/MOMIJI.EXE", true}, LiveFileCase{"WINDOWS/MOMIJI.HLP", true},
                      LiveFileCase{"WINDOWS/SYSTEM/MJDRAW.DLL", true}, LiveFileCase{"WINDOWS/SYSTEM/MJTAB.DRV", true},
                      LiveFileCase{"WINDOWS/SYSTEM/CTL3D.DLL", true}, LiveFileCase{"WINDOWS/WIN.INI", true},
                      LiveFileCase{"WINDOWS/SYSTEM.INI", true}, LiveFileCase{"WINDOWS/reg.dat", true},
                      LiveFileCase{"AUTOEXEC.BAT", true}, LiveFileCase{"CONFIG.SYS", false},
                      LiveFileCase{"WINDOWS/NOTEPAD.EXE", false}, LiveFileCase{"WINDOWS/SYSTEM/COMMDLG.DLL", false}),
    pathName<LiveFileCase>);

TEST_F(DemoDrive, LiveFilesShowTheInstallationOfToday) {
    EXPECT_FALSE(drive.has("WINDOWS/PRINTERS.TXT"));

    const std::string win = drive.file("WINDOWS/WIN.INI"), sys = drive.file("WINDOWS/SYSTEM.INI");
    EXPECT_TRUE(isCrlfText(win));
    EXPECT_TRUE(cp932ToUtf8(win).has_value());
    // Entries go at the end of their section.
    for (const char* line : {"hlp=winhelp.exe ^.hlp\r\nmjd=momiji.exe ^.mjd\r\n\r\n[intl]", "load=momiji.exe /tray",
                             "\r\n[もみじドロー]\r\nPath=C:\\WINDOWS"})
        EXPECT_TRUE(hasLine(win, sj(line))) << line;
    // The empty entry must have been replaced by the momiji.exe one, not left beside it.
    EXPECT_FALSE(hasLine(win, sj("load=")));
    EXPECT_TRUE(hasLine(sys, sj("Com2AutoAssign=2\r\ndevice=vmjtab.386\r\n\r\n[NonWindowsApp]")));
    EXPECT_TRUE(hasLine(drive.file("AUTOEXEC.BAT"), sj("PATH C:\\WINDOWS;C:\\DOS;C:\\MJTOOLS")));
}

}  // namespace
