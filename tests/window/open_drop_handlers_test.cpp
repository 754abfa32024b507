#include "app/window/drop_handlers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <tuple>

#include "browser/browser_test_support.h"
#include "browser/picture_fixtures.h"
#include "platform/cp932.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

namespace torumek::fixtures {
namespace {

const RecordedMessage kCannotOpen{sj("ファイルが開けません"), BoxStyle::Stop, "Torumek"};

struct StoreOpenCase {
    const char* name;
    bool present;
    CommandLine started;  // program "" when nothing starts
    bool refused;
    const char* label;
};

void PrintTo(const StoreOpenCase& c, std::ostream* os) { *os << c.name; }

std::string storeRowLabel(const ::testing::TestParamInfo<StoreOpenCase>& info) {
    return testNameOf(info.param.label ? std::string(info.param.label) : std::string(info.param.name));
}

const Bytes kStore = "C:\\WINDOWS\\TORUMEK\\";

class StoreFileOpen : public ::testing::TestWithParam<StoreOpenCase> {};

TEST_P(StoreFileOpen, GoesToItsTool) {
    const StoreOpenCase& c = GetParam();
    TempDrive drive;
    if (c.present) drive.writeStore(c.name, "x\r\n");
    fillList(drive.ui(), ListId::List1, {c.name}, 0);
    Image1_DragDrop(drive.ui(), drive.platform(), ListId::List1);
    if (c.refused) {
        EXPECT_TRUE(drive.programs().started.empty());
        EXPECT_EQ(drive.ui().messages(), std::vector<RecordedMessage>{kCannotOpen});
    } else {
        ASSERT_EQ(drive.programs().started.size(), 1u);
        EXPECT_EQ(drive.programs().started[0].program, c.started.program);
        EXPECT_EQ(drive.programs().started[0].argument, c.started.argument);
        EXPECT_EQ(drive.programs().styles[0], 1);
        EXPECT_TRUE(drive.ui().messages().empty());
    }
}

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
    Bytes started;                   // argument for tools, program for EXE; "" none
    bool picture;
};

void PrintTo(const LineOpenCase& c, std::ostream* os) { *os << c.label; }

class CheckFileLineOpen : public ::testing::TestWithParam<LineOpenCase> {};

TEST_P(CheckFileLineOpen, LooksInWindowsThenSystem) {
    const LineOpenCase& c = GetParam();
    const std::string bmp = bmpFile(smallColourSpec());
    TempDrive drive;
    for (const auto& f : c.files) drive.write(f, bmp);
    fillList(drive.ui(), ListId::List1, {"L261220.chk"}, 0);
    fillList(drive.ui(), ListId::List2, {checkLine(c.line, "")}, 0);
    Image1_DragDrop(drive.ui(), drive.platform(), ListId::List2);

    EXPECT_TRUE(drive.ui().messages().empty());
    EXPECT_EQ(drive.ui().hasPicture(), c.picture);
    if (c.started.empty()) {
        EXPECT_TRUE(drive.programs().started.empty());
    } else {
        ASSERT_EQ(drive.programs().started.size(), 1u);
        const CommandLine& cl = drive.programs().started[0];
        EXPECT_EQ(cl.program == "Notepad" ? cl.argument : cl.program, c.started);
    }
}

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
    EXPECT_EQ(drive.ui().picture().pixels[0], 0xFFFF0000u);
    EXPECT_TRUE(drive.programs().started.empty());

    drive.ui().setSelectedIndex(ListId::List1, 1);
    Image1_DragDrop(drive.ui(), drive.platform(), ListId::List1);
    EXPECT_FALSE(drive.ui().hasPicture());
    EXPECT_EQ(drive.programs().started.size(), 1u);
}

TEST(OpenByDrop, IconIsShownWithItsTransparency) {
    TempDrive drive;
    IconSpec icon;
    icon.image = smallColourSpec();
    icon.transparent = {true, false, false, false};
    drive.writeStore("APP.ICO", icoFile({icon}));
    fillList(drive.ui(), ListId::List1, {"APP.ICO"}, 0);
    Image1_DragDrop(drive.ui(), drive.platform(), ListId::List1);
    ASSERT_TRUE(drive.ui().hasPicture());
    EXPECT_EQ(drive.ui().picture().pixels[0], 0u);
    EXPECT_EQ(drive.ui().picture().pixels[1], 0xFF00FF00u);
}

TEST(OpenByDrop, InvalidPictureIsRefusedAndClearsTheOldOne) {
    for (ListId source : {ListId::List1, ListId::List2}) {
        TempDrive drive;
        drive.writeStore("OLD.BMP", bmpFile(smallColourSpec()));
        drive.writeStore("BAD.BMP", "not a bitmap");
        drive.write("WINDOWS/BAD.ICO", std::string("BM") + std::string(10, '\0'));
        fillList(drive.ui(), ListId::List1, {"OLD.BMP", "BAD.BMP"}, 0);
        Image1_DragDrop(drive.ui(), drive.platform(), ListId::List1);
        ASSERT_TRUE(drive.ui().hasPicture());

        drive.ui().setSelectedIndex(ListId::List1, 1);
        fillList(drive.ui(), ListId::List2, {checkLine("追加 =", "BAD.ICO")}, 0);
        Image1_DragDrop(drive.ui(), drive.platform(), source);
        EXPECT_FALSE(drive.ui().hasPicture());
        EXPECT_EQ(drive.ui().messages(), std::vector<RecordedMessage>{kCannotOpen});
    }
}

struct FailedOpenCase {
    const char* label;
    ListId source;
    const char* item;                      // a store name, or the name in a check-file line
    std::vector<std::string> files;        // below the drive root
    std::vector<std::string> directories;  // below the drive root
    bool startsFail;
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
    for (const CommandLine& cl : drive.programs().attempted)
        attempts.push_back(cl.argument.empty() ? cl.program : cl.argument);
    EXPECT_EQ(attempts, c.attempts);
}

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

TEST(OpenByDrop, LinesWithoutANameDoNothing) {
    for (const char* line : {"追加 FOO.EXE", "追加 =FOOEXE", "更新", ""}) {
        SCOPED_TRACE(line);
        TempDrive drive;
        drive.write("WINDOWS/FOO.EXE", "MZ");
        drive.writeStore("OLD.BMP", bmpFile(smallColourSpec()));
        fillList(drive.ui(), ListId::List1, {"OLD.BMP"}, 0);
        Image1_DragDrop(drive.ui(), drive.platform(), ListId::List1);
        fillList(drive.ui(), ListId::List2, {sj(line)}, 0);
        Image1_DragDrop(drive.ui(), drive.platform(), ListId::List2);
        EXPECT_TRUE(drive.ui().hasPicture());
        EXPECT_TRUE(drive.programs().started.empty());
        EXPECT_TRUE(drive.ui().messages().empty());
    }
}

// A store file that is one file under two names (the generation backup and
// the store copy, an unchanged day's list and its base, as the checks make
// them) is handed to the editor with data of its own: an editor that
// writes in place changes the file it opened and never the other name.
struct SharedCase {
    const char* label;
    const char* handed;
    const char* other;
};

struct InPlaceWriter {
    const char* label;
    const char* program;  // what must be installed
    std::string command;  // "{}" stands for the file
    std::string result;   // the file after the write
};

const std::string kShared = "[windows]\r\nload=\r\n";

const InPlaceWriter kWriters[] = {
    // vim writes a file of several names in place, keeping its names.
    {"vim", "vim", "vim -N -u NONE -i NONE -n -es -c '%s/load=/load=edited.exe/' -c wq {} </dev/null",
     "[windows]\r\nload=edited.exe\r\n"},
    {"dd", "dd", "printf '[EDITED]' | dd of={} conv=notrunc status=none", "[EDITED]]\r\nload=\r\n"},
};

class SharedStoreFileOpen : public ::testing::TestWithParam<std::tuple<SharedCase, InPlaceWriter>> {};

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_ino;
}

TEST_P(SharedStoreFileOpen, AWriteInPlaceLeavesTheOtherName) {
    const auto& [c, writer] = GetParam();
    if (std::system((std::string("command -v ") + writer.program + " >/dev/null").c_str()) != 0)
        GTEST_SKIP() << writer.program << " is not installed";
    TempDrive drive;
    for (const char* name : {"WIN.INI", "NEW.LST", "261219.LST"}) drive.writeStore(name, kShared);
    FileSystem& fs = drive.fs();
    ASSERT_EQ(fs.copySharing(kStore + "WIN.INI", kStore + "W261220.INI", kStore + "WIN.INI"), FsStatus::Ok);
    ASSERT_EQ(fs.copySharing(kStore + "NEW.LST", kStore + "261220.LST", kStore + "261219.LST"), FsStatus::Ok);
    ASSERT_TRUE(fs.sameFile(kStore + c.handed, kStore + c.other));

    fillList(drive.ui(), ListId::List1, {c.handed}, 0);
    Image1_DragDrop(drive.ui(), drive.platform(), ListId::List1);
    ASSERT_EQ(drive.programs().started.size(), 1u);
    EXPECT_TRUE(drive.ui().messages().empty());
    const std::optional<HostPath> opened = fs.hostPath(drive.programs().started[0].argument);
    ASSERT_TRUE(opened);
    const ino_t own = inodeOf(opened->str());

    std::string command = writer.command;
    command.replace(command.find("{}"), 2, "'" + opened->str() + "'");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The writer wrote the very file it was handed, not a new one.
    EXPECT_EQ(inodeOf(opened->str()), own);
    EXPECT_EQ(drive.readStore(c.handed), writer.result);
    EXPECT_EQ(drive.readStore(c.other), kShared);
}

std::string sharedRowLabel(const ::testing::TestParamInfo<std::tuple<SharedCase, InPlaceWriter>>& info) {
    return testNameOf(std::string(std::get<0>(info.param).label) + " " + std::get<1>(info.param).label);
}

INSTANTIATE_TEST_SUITE_P(OpenByDrop, SharedStoreFileOpen,
                         ::testing::Combine(::testing::Values(SharedCase{"store copy", "WIN.INI", "W261220.INI"},
                                                              SharedCase{"generation backup", "W261220.INI", "WIN.INI"},
                                                              SharedCase{"todays list", "261220.LST", "261219.LST"},
                                                              SharedCase{"base list", "261219.LST", "261220.LST"}),
                                            ::testing::ValuesIn(kWriters)),
                         sharedRowLabel);

// A shared store file that cannot get data of its own (a store no file can
// be made in) goes to no program: the editor could change the base.
TEST(OpenByDrop, ASharedStoreFileThatCannotBePartedIsNotHandedOut) {
    TempDrive drive;
    drive.writeStore("WIN.INI", kShared);
    ASSERT_EQ(drive.fs().copySharing(kStore + "WIN.INI", kStore + "W261220.INI", kStore + "WIN.INI"), FsStatus::Ok);
    const std::string store = "'" + drive.host("WINDOWS/TORUMEK") + "'";
    if (std::system(("chattr +i " + store + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no immutable folders here (chattr needs root and a file system that has them)";
    fillList(drive.ui(), ListId::List1, {"W261220.INI"}, 0);
    Image1_DragDrop(drive.ui(), drive.platform(), ListId::List1);
    EXPECT_EQ(std::system(("chattr -i " + store).c_str()), 0);
    EXPECT_TRUE(drive.programs().started.empty());
    EXPECT_EQ(drive.ui().messages(), std::vector<RecordedMessage>{kCannotOpen});
    EXPECT_TRUE(drive.fs().sameFile(kStore + "WIN.INI", kStore + "W261220.INI"));
}

}  // namespace
}  // namespace torumek::fixtures
