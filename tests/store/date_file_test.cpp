#include <gtest/gtest.h>

#include "store/date_file.h"
#include "store/store_paths.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

using namespace torumek;
using torumek::fixtures::crlf;
using torumek::fixtures::TempDrive;

namespace {
// Lower case, while the tests write the file as DATE.DAT; they work because the drive matches
// names without regard to case.
const Bytes kDate = "C:\\windows\\torumek\\date.dat";
}

TEST(StorePaths, NamesEverythingFromTheCurrentDrive) {
    TempDrive d;
    StorePaths p = StorePaths::fromCurrentDirectory(d.fs());
    EXPECT_EQ(p.store("DATE.DAT"), "C:\\WINDOWS\\TORUMEK\\DATE.DAT");
    EXPECT_EQ(p.dateFile(), kDate);
    EXPECT_EQ(p.liveRegDat(), "C:\\WINDOWS\\reg.dat");
    EXPECT_EQ(p.liveAutoexec(), "C:\\AUTOEXEC.BAT");
    EXPECT_EQ(p.system("X.DLL"), "C:\\WINDOWS\\SYSTEM\\X.DLL");
    EXPECT_EQ(StorePaths('X').storeDir(), "X:\\WINDOWS\\TORUMEK\\");
    // Both spellings of the date file are the same file.
    d.writeStore("DATE.DAT", crlf({"1", "2", "3", "4", "5", "6"}));
    EXPECT_TRUE(d.fs().canOpen(p.dateFile()));
    EXPECT_TRUE(d.fs().canOpen(p.store("DATE.DAT")));
}

struct StampCase {
    const char* label;
    LocalDate date;
    const char* stamp;
};

void PrintTo(const StampCase& c, std::ostream* os) { *os << c.label; }

class DateStamp : public ::testing::TestWithParam<StampCase> {};

// The century is dropped, so 2000-01-02 gives 000102 and 1993-03-09 gives 930309. Stamps can be
// compared for equality, but their text order does not follow the dates across 2000.
TEST_P(DateStamp, IsTwoDigitsEachOfYearMonthAndDay) {
    const StampCase& c = GetParam();
    FixedClock clock(c.date);
    EXPECT_EQ(dateStamp(clock), c.stamp);
}

INSTANTIATE_TEST_SUITE_P(StorePaths, DateStamp,
                         ::testing::Values(StampCase{"this year", {2026, 12, 20}, "261220"},
                                           StampCase{"year 2000", {2000, 1, 2}, "000102"},
                                           StampCase{"before 2000", {1993, 3, 9}, "930309"}),
                         torumek::fixtures::rowLabel<StampCase>);

// A letter marks the kind: W, S or L. The file list itself goes without one, as 261220.LST, while
// its check file has the L.
TEST(StorePaths, GenerationAndCheckFileNames) {
    EXPECT_EQ(generationBackupName(WatchedKind::WinIni, "261220"), "W261220.INI");
    EXPECT_EQ(generationBackupName(WatchedKind::SystemIni, "261220"), "S261220.INI");
    EXPECT_EQ(storeCopyName(WatchedKind::WinIni), "WIN.INI");
    EXPECT_EQ(storeCopyName(WatchedKind::SystemIni), "SYSTEM.INI");
    EXPECT_EQ(fileListName("261220"), "261220.LST");
    EXPECT_EQ(newFileListName(), "NEW.LST");
    EXPECT_EQ(checkFileName(WatchedKind::SystemIni, "261220"), "S261220.chk");
    EXPECT_EQ(checkFileName(WatchedKind::WinIni, "261220"), "W261220.chk");
    EXPECT_EQ(checkFileName(WatchedKind::FileList, "261220"), "L261220.chk");
    EXPECT_EQ(StorePaths('D').dateBackup(), "D:\\WINDOWS\\TORUMEK\\DATE.BAK");
}

struct ShortReadCase {
    const char* label;
    std::string content;
    bool allSix;
    std::optional<Bytes> fileListBase;  // lines 5/6 on 261220
};

void PrintTo(const ShortReadCase& c, std::ostream* os) { *os << c.label; }

class DateFileRead : public ::testing::TestWithParam<ShortReadCase> {};

TEST_P(DateFileRead, GoesOnlyAsFarAsNeededAndFailsWhenShort) {
    const ShortReadCase& c = GetParam();
    TempDrive d;
    d.writeStore("DATE.DAT", c.content);
    EXPECT_EQ(readAllSix(d.fs(), kDate).has_value(), c.allSix);
    EXPECT_EQ(baseOf(d.fs(), kDate, WatchedKind::FileList, "261220"), c.fileListBase);
}

INSTANTIATE_TEST_SUITE_P(
    DateFile, DateFileRead,
    ::testing::Values(
        ShortReadCase{"six lines", crlf({"261201", "261202", "261203", "261204", "261205", "261206"}), true, "261205"},
        ShortReadCase{"six lines, line 5 today", crlf({"261201", "261202", "261203", "261204", "261220", "261206"}),
                      true, "261206"},
        ShortReadCase{"five lines", crlf({"261201", "261202", "261203", "261204", "261205"}), false, "261205"},
        ShortReadCase{"five lines, line 5 today", crlf({"261201", "261202", "261203", "261204", "261220"}), false,
                      std::nullopt},
        ShortReadCase{"seven lines", crlf({"261201", "261202", "261203", "261204", "261205", "261206", "261207"}), true,
                      "261205"},
        ShortReadCase{"empty", "", false, std::nullopt}),
    torumek::fixtures::rowLabel<ShortReadCase>);

TEST(DateFile, AFileRemovedSinceGivesNoLinesAndNoBase) {
    TempDrive d;
    d.writeStore("DATE.DAT", crlf({"261201", "261202", "261203", "261204", "261205", "261206"}));
    ASSERT_TRUE(readAllSix(d.fs(), kDate));
    d.remove("WINDOWS/TORUMEK/DATE.DAT");
    // The earlier successful read must not be remembered: a read after the removal finds no file.
    EXPECT_FALSE(readAllSix(d.fs(), kDate));
    EXPECT_FALSE(baseOf(d.fs(), kDate, WatchedKind::SystemIni, "261220"));
}

TEST(DateFile, PairsFollowTodaysStamp) {
    TempDrive d;
    d.writeStore("DATE.DAT", crlf({"261220", "261202", "261203", "261204", "261205", "261206"}));
    EXPECT_EQ(baseOf(d.fs(), kDate, WatchedKind::SystemIni, "261220"), Bytes("261203"));
    EXPECT_EQ(baseOf(d.fs(), kDate, WatchedKind::WinIni, "261220"), Bytes("261202"));
}

TEST(DateFile, WritesExactlySixLinesDroppingExtras) {
    TempDrive d;
    d.writeStore("DATE.DAT", crlf({"1", "2", "3", "4", "5", "6", "7"}));
    auto lines = readAllSix(d.fs(), kDate);
    ASSERT_TRUE(lines);
    (*lines)[4] = "261220";
    ASSERT_EQ(writeAllSix(d.fs(), kDate, *lines), FsStatus::Ok);
    EXPECT_EQ(d.readStore("DATE.DAT"), crlf({"1", "2", "3", "4", "261220", "6"}));
}

TEST(DateFile, GarbageAndHugeLinesFailOrReadWithoutCrash) {
    TempDrive d;
    std::string garbage;
    // 37 is odd, so 256 steps run through all byte values once; 4096 steps give each value, NUL,
    // CR and LF among them, 16 times.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 37) % 256);
    d.writeStore("DATE.DAT", garbage);
    auto lines = readDateFileStart(d.fs(), kDate, 6);
    // Either result is accepted for such bytes, but a success must bring exactly the six lines
    // asked for.
    if (lines) {
        EXPECT_EQ(lines->size(), 6u);
    }
    // One line of 10,485,760 nines: too few lines for six, but a read of one line must return it
    // uncut.
    d.writeStore("DATE.DAT", std::string(10 << 20, '9') + "\r\n");
    EXPECT_FALSE(readAllSix(d.fs(), kDate));
    auto first = readDateFileStart(d.fs(), kDate, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)[0].size(), size_t(10 << 20));
}

// Each writer of a pair touches its own two lines and keeps the other four;
// a seventh line is lost, and a date file too short to read is left alone.
struct PairCase {
    const char* name;
    WatchedKind kind;
    const char* moved;  // after moveBase(today 261220, compared against 261130)
    const char* set;    // after setBase(261111)
    const char* pair;   // readPair of the original lines
};

class DatePair : public ::testing::TestWithParam<PairCase> {};

// "a b c" as the lines a, b and c.
std::string dateText(const char* spaced) {
    std::string out(spaced);
    // The search resumes at the replaced position, which now holds CR LF, so it moves on to the
    // next space and ends when none is left.
    for (std::size_t at = 0; (at = out.find(' ', at)) != std::string::npos;) out.replace(at, 1, "\r\n");
    return out + "\r\n";
}

const char* const kSeven = "261201 261202 261203 261204 261205 261206 261207";

TEST_P(DatePair, WritersKeepTheOtherLines) {
    const PairCase& c = GetParam();
    TempDrive d;
    d.writeStore("DATE.DAT", dateText(kSeven));
    const auto pair = readPair(d.fs(), kDate, c.kind);
    ASSERT_TRUE(pair);
    EXPECT_EQ((*pair)[0] + " " + (*pair)[1], c.pair);

    ASSERT_TRUE(moveBase(d.fs(), kDate, c.kind, "261220", "261130").ok());
    EXPECT_EQ(d.readStore("DATE.DAT"), dateText(c.moved));

    d.writeStore("DATE.DAT", dateText(kSeven));
    ASSERT_TRUE(setBase(d.fs(), kDate, c.kind, "261111").ok());
    EXPECT_EQ(d.readStore("DATE.DAT"), dateText(c.set));

    const std::string five = dateText("261201 261202 261203 261204 261205");
    d.writeStore("DATE.DAT", five);
    EXPECT_TRUE(moveBase(d.fs(), kDate, c.kind, "261220", "261130").unreadable);
    EXPECT_TRUE(setBase(d.fs(), kDate, c.kind, "261111").unreadable);
    EXPECT_EQ(d.readStore("DATE.DAT"), five);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DatePair,
    ::testing::Values(PairCase{"SystemIni", WatchedKind::SystemIni, "261220 261202 261130 261204 261205 261206",
                               "261111 261202 261111 261204 261205 261206", "261201 261203"},
                      PairCase{"WinIni", WatchedKind::WinIni, "261201 261220 261203 261130 261205 261206",
                               "261201 261111 261203 261111 261205 261206", "261202 261204"},
                      PairCase{"FileList", WatchedKind::FileList, "261201 261202 261203 261204 261220 261130",
                               "261201 261202 261203 261204 261111 261111", "261205 261206"}),
    torumek::fixtures::rowName);

TEST(DateFile, ReadingAPairNeedsOnlyTheLinesUpToIt) {
    TempDrive d;
    d.writeStore("DATE.DAT", dateText("261201 261202 261203"));
    EXPECT_TRUE(readPair(d.fs(), kDate, WatchedKind::SystemIni));
    EXPECT_FALSE(readPair(d.fs(), kDate, WatchedKind::WinIni));
    EXPECT_FALSE(readPair(d.fs(), kDate, WatchedKind::FileList));
}

TEST(DateFile, SetAllSixMakesEveryLineTheStamp) {
    TempDrive d;
    d.writeStore("DATE.DAT", dateText(kSeven));
    ASSERT_EQ(setAllSix(d.fs(), kDate, "261220"), FsStatus::Ok);
    EXPECT_EQ(d.readStore("DATE.DAT"), dateText("261220 261220 261220 261220 261220 261220"));
    // Unlike the pair writers, setAllSix needs nothing from the old file and so must also work
    // with none there.
    d.remove("WINDOWS/TORUMEK/DATE.DAT");
    // A new date file takes the case the change check writes.
    ASSERT_EQ(setAllSix(d.fs(), kDate, "261221"), FsStatus::Ok);
    EXPECT_EQ(d.readStore("date.dat"), dateText("261221 261221 261221 261221 261221 261221"));
}
