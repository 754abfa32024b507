/*
 * Drops a selected entry on the open target through Image1_DragDrop and checks which program
 * starts, whether a picture is shown and which message appears. The type picks the route:
 * documents go to Notepad, WRITE or WinHelp, an EXE is started itself, and bitmaps and icons are
 * decoded and shown. Programs and pictures named in a check-file line are looked for in WINDOWS
 * and then in SYSTEM, while documents take the first path unchecked. Starts are recorded and not
 * carried out, and a picture shown by one drop stays until a later drop that names a file.
 */
#include "browser/open_by_drop.h"

#include <gtest/gtest.h>

#include "browser_test_support.h"
#include "picture_fixtures.h"
#include "platform/cp932.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

namespace torumek::fixtures {
namespace {

// One message for all refusals: a type without a tool, a store program or picture that is gone, a
// damaged picture and a failed start.
const RecordedMessage kCannotOpen{sj("ファイルが開けません"), BoxStyle::Stop, "Torumek"};

struct StoreOpenCase {
    const char* name;
    bool present;
    // A tool has the full path as its argument; a program has the path as program and an empty
    // argument.
    CommandLine started;  // program "" when nothing starts
    bool refused;
    // May be null; the file name then serves as the label.
    const char* label;
};

void PrintTo(const StoreOpenCase& c, std::ostream* os) { *os << c.name; }

// Needed because label can be null here, and building a std::string from a null pointer is
// undefined. The name takes its place, and testNameOf turns either text into the test name.
std::string storeRowLabel(const ::testing::TestParamInfo<StoreOpenCase>& info) {
    return testNameOf(info.param.label ? std::string(info.param.label) : std::string(info.param.name));
}

// The programs get paths on drive C, although the files themselves lie on the temporary drive.
const Bytes kStore = "C:\\WINDOWS\\TORUMEK\\";

class StoreFileOpen : public ::testing::TestWithParam<StoreOpenCase> {};

TEST_P(StoreFileOpen, GoesToItsTool) {
    const StoreOpenCase& c = GetParam();
    TempDrive drive;
    if (c.present) drive.writeStore(c.name, "x\r\n");
    fillList(drive.ui(), ListId::List1, {c.name}, 0);
    Image1_DragDrop(drive.ui(), drive.platform(), ListId::List1);
    if (c.refused) {
        // A refusal must happen before a start, so the list of started programs is empty and not
        // just unsuccessful.
        EXPECT_TRUE(drive.programs().started.empty());
        EXPECT_EQ(drive.ui().messages(), std::vector<RecordedMessage>{kCannotOpen});
    } else {
        // Asserted, because the lines below read element 0 of the records.
        ASSERT_EQ(drive.programs().started.size(), 1u);
        EXPECT_EQ(drive.programs().started[0].program, c.started.program);
        EXPECT_EQ(drive.programs().started[0].argument, c.started.argument);
        EXPECT_EQ(drive.programs().styles[0], 1);
        EXPECT_TRUE(drive.ui().messages().empty());
    }
}

// The type decides, not the presence of the file: CONFIG.SYS exists and is refused, GONE.TXT is
// absent and still goes to Notepad. The dated CON copy opens although CONFIG.SYS does not. For EXE
// and BMP the file is needed, so the absent ones are refused.
INSTANTIATE_TEST_SUITE_P(
    OpenByDrop, StoreFileOpen,
    ::testing::Values(StoreOpenCase{"WIN.INI", true, {"Notepad", kStore + "WIN.INI"}, false, nullptr},
                      StoreOpenCase{"L261220.chk", true, {"Notepad", kStore + "L261220.chk"}, false, nullptr},
                      StoreOpenCase{"261220.LST", true, {"Notepad", kStore + "261220.LST"}, false, "dated list"},
                      StoreOpenCase{"NOTES.TXT", true, {"Notepad", kStore + "NOTES.TXT"}, false, nullptr},
                      StoreOpenCase{"AUTOEXEC.BAT", true, {"Notepad", kStore + "AUTOEXEC.BAT"}, false, nullptr},
                      StoreOpenCase{"261201.CON", true, {"Notepad", kStore + "261201.CON"}, false, "dated CONFIG.SYS"},
                      StoreOpenCase{
                          "261201.AUT", true, {"Notepad", kStore + "261201.AUT"}, false, "dated AUTOEXEC.BAT"},
                      StoreOpenCase{"OLD.BAK", true, {"Notepad", kStore + "OLD.BAK"}, false, nullptr},
                      StoreOpenCase{"READ.DOC", true, {"Notepad", kStore + "READ.DOC"}, false, nullptr},
                      StoreOpenCase{"DATE.DAT", true, {"Notepad", kStore + "DATE.DAT"}, false, nullptr},
                      StoreOpenCase{"MEMO.WRI", true, {"WRITE", kStore + "MEMO.WRI"}, false, nullptr},
                      StoreOpenCase{"TORUMEK.HLP", true, {"WinHelp", kStore + "TORUMEK.HLP"}, false, nullptr},
                      StoreOpenCase{"TOOL.EXE", true, {kStore + "TOOL.EXE", ""}, false, nullptr},
                      // A document goes to its tool even when it is not there.
                      StoreOpenCase{"GONE.TXT", false, {"Notepad", kStore + "GONE.TXT"}, false, "missing document"},
                      StoreOpenCase{"CONFIG.SYS", true, {}, true, nullptr},
                      StoreOpenCase{"261201.reg", true, {}, true, "dated REG.DAT"},
                      // A store file that vanished after it was listed has no second place.
                      StoreOpenCase{"GONE.EXE", false, {}, true, "missing program"},
                      StoreOpenCase{"GONE.BMP", false, {}, true, "missing bitmap"}),
    storeRowLabel);

struct LineOpenCase {
    const char* label;
    const char* line;
    std::vector<std::string> files;  // below the drive root
    // Holds a single path for both kinds of start, so one field serves documents and programs; the
    // test picks the matching part of the command line.
    Bytes started;                   // argument for tools, program for EXE; "" none
    bool picture;
};

void PrintTo(const LineOpenCase& c, std::ostream* os) { *os << c.label; }

class CheckFileLineOpen : public ::testing::TestWithParam<LineOpenCase> {};

TEST_P(CheckFileLineOpen, LooksInWindowsThenSystem) {
    const LineOpenCase& c = GetParam();
    const std::string bmp = bmpFile(smallColourSpec());
    TempDrive drive;
    // All files get valid bitmap bytes, so the picture rows can be decoded; the program rows just
    // need the file to exist.
    for (const auto& f : c.files) drive.write(f, bmp);
    fillList(drive.ui(), ListId::List1, {"L261220.chk"}, 0);
    // The row holds tag and name in one text, so the name part is passed empty.
    fillList(drive.ui(), ListId::List2, {checkLine(c.line, "")}, 0);
    Image1_DragDrop(drive.ui(), drive.platform(), ListId::List2);

    // A file found in neither place is passed over in silence, unlike a missing store program,
    // which is refused with a message.
    EXPECT_TRUE(drive.ui().messages().empty());
    EXPECT_EQ(drive.ui().hasPicture(), c.picture);
    if (c.started.empty()) {
        EXPECT_TRUE(drive.programs().started.empty());
    } else {
        ASSERT_EQ(drive.programs().started.size(), 1u);
        const CommandLine& cl = drive.programs().started[0];
        // Notepad is the one tool in these rows. With it the path is the argument; otherwise the
        // path is the program itself.
        EXPECT_EQ(cl.program == "Notepad" ? cl.argument : cl.program, c.started);
    }
}

// With APP.EXE in both directories the WINDOWS copy starts. README.TXT lives in SYSTEM, yet
// Notepad gets C:\WINDOWS\README.TXT, as documents are not searched for. A SYSTEM prefix leaves
// one place, so the copy below SYSTEM/SYSTEM must not start. In the last row the name is
// load=notepad.exe as a whole, which does not exist, so notepad.exe is not started.
INSTANTIATE_TEST_SUITE_P(
    OpenByDrop, CheckFileLineOpen,
    ::testing::Values(
        LineOpenCase{"prefixed document",
                     "追加 =SYSTEM\\FOO.TXT",
                     {"WINDOWS/SYSTEM/FOO.TXT"},
                     "C:\\WINDOWS\\SYSTEM\\FOO.TXT",
                     false},
        LineOpenCase{"program in WINDOWS",
                     "追加 =APP.EXE",
                     {"WINDOWS/APP.EXE", "WINDOWS/SYSTEM/APP.EXE"},
                     "C:\\WINDOWS\\APP.EXE",
                     false},
        LineOpenCase{"program only in SYSTEM",
                     "追加 =APP.EXE",
                     {"WINDOWS/SYSTEM/APP.EXE"},
                     "C:\\WINDOWS\\SYSTEM\\APP.EXE",
                     false},
        LineOpenCase{"bitmap only in SYSTEM", "更新 =ARCHES.BMP", {"WINDOWS/SYSTEM/ARCHES.BMP"}, "", true},
        LineOpenCase{"program in neither", "追加 =APP.EXE", {}, "", false},
        LineOpenCase{"bitmap in neither", "追加 =ARCHES.BMP", {}, "", false},
        LineOpenCase{"prefixed program missing", "追加 =SYSTEM\\APP.EXE", {"WINDOWS/SYSTEM/SYSTEM/APP.EXE"}, "", false},
        // A document goes to its tool with the first path, even if it lives in SYSTEM.
        LineOpenCase{"document only in SYSTEM",
                     "追加 =README.TXT",
                     {"WINDOWS/SYSTEM/README.TXT"},
                     "C:\\WINDOWS\\README.TXT",
                     false},
        LineOpenCase{"double-byte name",
                     "追加 =SYSTEM\\表.EXE",
                     {"WINDOWS/SYSTEM/表.EXE"},
                     sj("C:\\WINDOWS\\SYSTEM\\表.EXE"),
                     false},
        LineOpenCase{"tag with date", "更新 =load=notepad.exe", {}, "", false}),
    rowLabel<LineOpenCase>);

TEST(OpenByDrop, BitmapIsShownUntilTheNextDrop) {
    TempDrive drive;
    drive.writeStore("ARCHES.BMP", bmpFile(smallColourSpec()));
    fillList(drive.ui(), ListId::List1, {"ARCHES.BMP", "WIN.INI"}, 0);
    Image1_DragDrop(drive.ui(), drive.platform(), ListId::List1);
    ASSERT_TRUE(drive.ui().hasPicture());
    EXPECT_EQ(drive.ui().picture().width, 2);
    // The highest byte is the opacity: FF here means that a bitmap pixel is fully opaque.
    EXPECT_EQ(drive.ui().picture().pixels[0], 0xFFFF0000u);
    EXPECT_TRUE(drive.programs().started.empty());

    drive.ui().setSelectedIndex(ListId::List1, 1);
    Image1_DragDrop(drive.ui(), drive.platform(), ListId::List1);
    // The second drop starts a tool and shows no picture of its own, so the old bitmap must be
    // cleared by the drop itself. WIN.INI need not exist for this.
    EXPECT_FALSE(drive.ui().hasPicture());
    EXPECT_EQ(drive.programs().started.size(), 1u);
}

TEST(OpenByDrop, IconIsShownWithItsTransparency) {
    TempDrive drive;
    IconSpec icon;
    icon.image = smallColourSpec();
    // One flag for each of the four pixels; just the first is see-through.
    icon.transparent = {true, false, false, false};
    drive.writeStore("APP.ICO", icoFile({icon}));
    fillList(drive.ui(), ListId::List1, {"APP.ICO"}, 0);
    Image1_DragDrop(drive.ui(), drive.platform(), ListId::List1);
    ASSERT_TRUE(drive.ui().hasPicture());
    // The same image as a bitmap has FFFF0000 here. The flag turns the whole value to 0, colour
    // included, and does not just clear the opacity byte.
    EXPECT_EQ(drive.ui().picture().pixels[0], 0u);
    EXPECT_EQ(drive.ui().picture().pixels[1], 0xFF00FF00u);
}

// Runs once for a store file and once for a check-file line, as both routes must clear the old
// picture before the new one fails.
TEST(OpenByDrop, InvalidPictureIsRefusedAndClearsTheOldOne) {
    for (ListId source : {ListId::List1, ListId::List2}) {
        TempDrive drive;
        drive.writeStore("OLD.BMP", bmpFile(smallColourSpec()));
        drive.writeStore("BAD.BMP", "not a bitmap");
        // Twelve bytes that begin like a bitmap: too short for the 14-byte bitmap file header, and
        // no icon header either.
        drive.write("WINDOWS/BAD.ICO", std::string("BM") + std::string(10, '\0'));
        fillList(drive.ui(), ListId::List1, {"OLD.BMP", "BAD.BMP"}, 0);
        Image1_DragDrop(drive.ui(), drive.platform(), ListId::List1);
        ASSERT_TRUE(drive.ui().hasPicture());

        // Both lists get a damaged picture selected; source decides which of them is dropped.
        drive.ui().setSelectedIndex(ListId::List1, 1);
        fillList(drive.ui(), ListId::List2, {checkLine("追加 =", "BAD.ICO")}, 0);
        Image1_DragDrop(drive.ui(), drive.platform(), source);
        EXPECT_FALSE(drive.ui().hasPicture());
        // A single message, so the good picture shown first has caused none.
        EXPECT_EQ(drive.ui().messages(), std::vector<RecordedMessage>{kCannotOpen});
    }
}

struct FailedOpenCase {
    const char* label;
    ListId source;
    const char* item;                      // a store name, or the name in a check-file line
    std::vector<std::string> files;        // below the drive root
    std::vector<std::string> directories;  // below the drive root
    // Makes the recorder fail each start, while the attempt is still noted.
    bool startsFail;
    // Empty when the drop fails before a start is tried, as with a picture that cannot be read.
    std::vector<Bytes> attempts;  // program or tool argument of every start tried
};

void PrintTo(const FailedOpenCase& c, std::ostream* os) { *os << c.label; }

class OpenFailure : public ::testing::TestWithParam<FailedOpenCase> {};

// Only a file that is not there is looked for in the system directory; any
// other failure says that the file cannot be opened, and nothing else starts.
TEST_P(OpenFailure, IsShownAndNotRetriedInTheSystemDirectory) {
    const FailedOpenCase& c = GetParam();
    TempDrive drive;
    const std::string bmp = bmpFile(smallColourSpec());
    for (const auto& f : c.files) drive.write(f, bmp);
    // A directory with the picture's name stands in for a file that is there but cannot be read.
    for (const auto& d : c.directories) drive.mkdir(d);
    drive.programs().failStarts = c.startsFail;
    if (c.source == ListId::List1) {
        fillList(drive.ui(), ListId::List1, {c.item}, 0);
    } else {
        fillList(drive.ui(), ListId::List1, {"L261220.chk"}, 0);
        fillList(drive.ui(), ListId::List2, {checkLine("追加 =", c.item)}, 0);
    }
    Image1_DragDrop(drive.ui(), drive.platform(), c.source);
    EXPECT_EQ(drive.ui().messages(), std::vector<RecordedMessage>{kCannotOpen});
    EXPECT_FALSE(drive.ui().hasPicture());
    std::vector<Bytes> attempts;
    // Reads attempted and not started, so that a failed start counts; a second entry would mean
    // that SYSTEM was tried as well.
    for (const CommandLine& cl : drive.programs().attempted)
        attempts.push_back(cl.argument.empty() ? cl.program : cl.argument);
    EXPECT_EQ(attempts, c.attempts);
}

// APP.EXE is in both directories and the WINDOWS copy will not start: one attempt is expected, not
// two. In the ARCHES.BMP row SYSTEM holds a good bitmap, so falling through to it would show a
// picture and fail the test.
INSTANTIATE_TEST_SUITE_P(
    Drops, OpenFailure,
    ::testing::Values(
        FailedOpenCase{"ProgramInWindowsThatWillNotStart",
                       ListId::List2,
                       "APP.EXE",
                       {"WINDOWS/APP.EXE", "WINDOWS/SYSTEM/APP.EXE"},
                       {},
                       true,
                       {"C:\\WINDOWS\\APP.EXE"}},
        FailedOpenCase{"PrefixedProgramThatWillNotStart",
                       ListId::List2,
                       "SYSTEM\\APP.EXE",
                       {"WINDOWS/SYSTEM/APP.EXE"},
                       {},
                       true,
                       {"C:\\WINDOWS\\SYSTEM\\APP.EXE"}},
        FailedOpenCase{"PictureInWindowsThatCannotBeRead",
                       ListId::List2,
                       "ARCHES.BMP",
                       {"WINDOWS/SYSTEM/ARCHES.BMP"},
                       {"WINDOWS/ARCHES.BMP"},
                       false,
                       {}},
        FailedOpenCase{"ToolThatWillNotStart", ListId::List2, "README.TXT", {}, {}, true, {"C:\\WINDOWS\\README.TXT"}},
        FailedOpenCase{"StoreProgramThatWillNotStart",
                       ListId::List1,
                       "TOOL.EXE",
                       {"WINDOWS/TORUMEK/TOOL.EXE"},
                       {},
                       true,
                       {"C:\\WINDOWS\\TORUMEK\\TOOL.EXE"}}),
    rowLabel<FailedOpenCase>);

// A line without a name is no drop at all, so it must not even clear the picture. This is the
// difference from a refused file, which does.
TEST(OpenByDrop, LinesWithoutANameDoNothing) {
    for (const char* line : {"追加 FOO.EXE", "追加 =FOOEXE", "更新", ""}) {
        SCOPED_TRACE(line);
        TempDrive drive;
        drive.write("WINDOWS/FOO.EXE", "MZ");
        drive.writeStore("OLD.BMP", bmpFile(smallColourSpec()));
        fillList(drive.ui(), ListId::List1, {"OLD.BMP"}, 0);
        // Puts a picture up first; without it the check below could not tell a picture that was
        // left alone from one never shown.
        Image1_DragDrop(drive.ui(), drive.platform(), ListId::List1);
        fillList(drive.ui(), ListId::List2, {sj(line)}, 0);
        Image1_DragDrop(drive.ui(), drive.platform(), ListId::List2);
        EXPECT_TRUE(drive.ui().hasPicture());
        EXPECT_TRUE(drive.programs().started.empty());
        EXPECT_TRUE(drive.ui().messages().empty());
    }
}

}  // namespace
}  // namespace torumek::fixtures
