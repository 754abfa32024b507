/*
 * Runs the line comparison on pairs of files written to a temporary drive and checks the outcome
 * it returns, what stands in the check file afterwards and, in some tests, the state of the busy
 * pointer. Small builders make the expected report in the check file's own format, so a row of the
 * main table lists just its lines after the header. The main table covers matching, update keys,
 * blank lines, long lines and the capacity limits. The later tests cover an earlier check file,
 * one that cannot be written, and input files that are missing or cannot be opened. Each test run
 * has a drive of its own.
 */
#include "watch/compare_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp932.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

using fixtures::crlf;
using fixtures::TempDrive;
using namespace std::string_literals;

// Goes to CompareFiles as an argument and also starts the expected header, so the two cannot drift
// apart.
const std::string kStamp = "261101";

// The first line of a check file, without its line end, which callers add. The 6 bytes of the
// stamp and 12 of the text make 18, ten blanks bring it to 28, and 16 double-byte blanks follow,
// 60 bytes in all.
Bytes header() {
    Bytes fill;
    for (int i = 0; i < 16; ++i) fill += "\x81\x40";
    // 18 bytes of text, then blanks up to the zone at column 29.
    return kStamp + sj("～の編集内容") + std::string(10, ' ') + fill;
}
// The tags here and in deleted must equal those CompareTable passes to CompareFiles. Neither kind
// of line is padded at its end, unlike an updated one.
Bytes added(const std::string& line) { return sj("追加 =") + line; }
Bytes deleted(const std::string& line) { return sj("削除 =") + line; }
// The caller gives the number of blanks up to the next 14-column zone, counted with the 6 bytes of
// the tag. "Beep=no" makes 6 + 7 = 13 and needs 1; a 33-byte file list entry makes 39 and needs 3.
// A text that ended right on a zone would need a full 14, not 0.
Bytes updated(const std::string& line, std::size_t blanks) {
    return sj("更新 =") + line + std::string(blanks, ' ') + "\x81\x40";
}

// Both ends are included, so 1 to 1499 gives 1499 lines. The last line has its CR LF too, so
// another piece can be appended directly.
std::string numbered(const std::string& prefix, int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) out += prefix + std::to_string(i) + "\r\n";
    return out;
}

// The report lines that match numbered() for the same prefix and range. The tag is converted by sj
// here, so callers pass it unconverted.
std::vector<Bytes> numberedLines(const std::string& tag, const std::string& prefix, int from, int to) {
    std::vector<Bytes> out;
    for (int i = from; i <= to; ++i) out.push_back(sj(tag) + prefix + std::to_string(i));
    return out;
}

// One row of the main table. The report is compared for Changed alone; with the other outcomes no
// check file may exist. Changed with an empty report stands for a file holding just the header:
// the files differ, but by moved or blank lines, which are not listed.
struct CompareCase {
    std::string label;
    std::string base;
    std::string current;
    CompareOutcome outcome;
    std::vector<Bytes> report;  // check-file lines after the header
};

// The rows follow a greedy match: each base line is sought in the current file from the last match
// onwards, and lines passed on the way are pending as added. If it is not found, they are dropped,
// the base line is deleted and reading goes back. With base A Q B R C and current A B X C, Q and R
// each run to the end and rewind, so B and C still match and X alone is added. For a moved line, A
// B C against B C A gives B and C as both added and deleted, and such pairs cancel out.
std::vector<CompareCase> compareCases() {
    // An added line counts as updated when its key stands in a deleted line that was not moved.
    // The key of winNew is "WIN.INI", which both winOld and newWin contain. The key of newWin is
    // "NEWWIN.INI", which winOld does not contain, so swapping the two sides turns an update into
    // an addition.
    const std::string winOld = "WIN.INI       2026/11/01 09:00:00";
    const std::string winNew = "WIN.INI       2026/12/20 10:30:00";
    const std::string sysIni = "SYSTEM.INI    2026/11/01 09:00:00";
    const std::string newWin = "NEWWIN.INI    2026/12/20 10:30:00";
    // Without a full stop the key is the first three characters, "xxx", which no deleted line of
    // its row holds, so the line is expected as added.
    const std::string bigLine(1 << 20, 'x');
    const std::string badBytes = "\xff\x85\x40\x82";
    // Far past the reader's buffer; the key of lateDot is all of it.
    const std::string longOld = "Key=" + std::string((3 << 20) - 4, 'o');
    // No full stop here either, so the key is just "Key", which longOld also holds, and the line
    // is expected as updated. "Key=" and the fill make exactly 3 << 20 bytes, the length the
    // padding in the row is worked out from.
    const std::string longNew = "Key=" + std::string((3 << 20) - 4, 'n');
    const std::string lateDot = std::string(2 << 20, 'p') + ".ini";
    // The limits come in pairs, one row on each side. A list holds 1499 lines and the 1500th gives
    // up, even if the pending lines would later be dropped. For deletions the limit is 1000 marks:
    // the model reads the added list one entry past its end, as an empty line, and seeks that
    // among the deleted ones. With 999 deletions it is met at position 1000, just past the list;
    // with 1000 it is met at 1001 and the comparison is abandoned. A blank line at position 11
    // ends that search early, so 1000 deletions then pass.
    return {
        {"identical", crlf({"A", "B", "C"}), crlf({"A", "B", "C"}), CompareOutcome::NoChange, {}},
        {"last line without line end", "A\r\nB", crlf({"A", "B"}), CompareOutcome::NoChange, {}},
        {"empty base", "", crlf({"a", "", "b"}), CompareOutcome::Changed, {added("a"), added("b")}},
        {"empty current",
         crlf({"a", "b", "", "c"}),
         "",
         CompareOutcome::Changed,
         {deleted("a"), deleted("b"), deleted("c")}},
        {"moved line", crlf({"A", "B", "C"}), crlf({"B", "C", "A"}), CompareOutcome::Changed, {}},
        {"two equal added lines, one deleted", crlf({"B", "X"}), crlf({"X", "X", "B"}), CompareOutcome::Changed, {}},
        {"file list entry with a new time",
         crlf({winOld, sysIni}),
         crlf({winNew, sysIni}),
         CompareOutcome::Changed,
         {updated(winNew, 3), deleted(winOld)}},
        {"added name containing a deleted name",
         crlf({winOld}),
         crlf({newWin}),
         CompareOutcome::Changed,
         {added(newWin), deleted(winOld)}},
        {"added name contained in a deleted name",
         crlf({newWin}),
         crlf({winNew}),
         CompareOutcome::Changed,
         {updated(winNew, 3), deleted(newWin)}},
        {"ini lines: added, updated by three-byte key, deleted",
         crlf({"[windows]", "load=", "run=", "Beep=yes"}),
         crlf({"[windows]", "load=nc.exe", "run=", "Beep=no", "Spooler=yes"}),
         CompareOutcome::Changed,
         {added("load=nc.exe"), updated("Beep=no", 1), added("Spooler=yes"), deleted("load="), deleted("Beep=yes")}},
        {"key runs three bytes past the first full stop",
         crlf({"shell=progman.exe"}),
         crlf({"shell=progman.exe /s"}),
         CompareOutcome::Changed,
         {updated("shell=progman.exe /s", 2), deleted("shell=progman.exe")}},
        {"key matching a moved line does not count",
         crlf({"Q", "Beep=yes"}),
         crlf({"Beep=yes", "Beep=no", "Q"}),
         CompareOutcome::Changed,
         {added("Beep=no")}},
        {"blank line added first", crlf({"A", "B"}), crlf({"A", "", "X", "B"}), CompareOutcome::Changed, {added("X")}},
        {"only a blank line added", crlf({"A", "B"}), crlf({"A", "", "B"}), CompareOutcome::Changed, {}},
        {"only a blank line deleted", crlf({"A", "", "B"}), crlf({"A", "B"}), CompareOutcome::Changed, {}},
        {"blank line, then a section, added at the end",
         crlf({"[windows]", "load="}),
         crlf({"[windows]", "load=", "", "[TmApp]", "Enabled=1"}),
         CompareOutcome::Changed,
         {added("[TmApp]"), added("Enabled=1")}},
        {"blank line, then a section, deleted at the end",
         crlf({"[windows]", "load=", "", "[TmApp]", "Enabled=1"}),
         crlf({"[windows]", "load="}),
         CompareOutcome::Changed,
         {deleted("[TmApp]"), deleted("Enabled=1")}},
        {"blank deleted line among deletions",
         crlf({"A", "", "B", "C"}),
         crlf({"C"}),
         CompareOutcome::Changed,
         {deleted("A"), deleted("B")}},
        {"blank lines among added and deleted ones",
         crlf({"K", "", "L", "", "M", "Z"}),
         crlf({"Z", "", "P", "", "Q"}),
         CompareOutcome::Changed,
         {added("P"), added("Q"), deleted("K"), deleted("L"), deleted("M")}},
        {"deletions between matches rewind the current file",
         crlf({"A", "Q", "B", "R", "C"}),
         crlf({"A", "B", "X", "C"}),
         CompareOutcome::Changed,
         {added("X"), deleted("Q"), deleted("R")}},
        {"lines with quotes, commas, NUL and bad bytes copied as read",
         crlf({"a=\"x,y\"", "k\0m"s, "plain"}),
         crlf({"a=\"x,y\"", "k\0mX"s, badBytes, "plain", bigLine}),
         CompareOutcome::Changed,
         {updated("k\0mX"s, 4), added(badBytes), added(bigLine), deleted("k\0m"s)}},
        // "更新 =" and 3,145,728 bytes end 4 past a print zone.
        {"long lines updated, added and deleted",
         crlf({"[w]", longOld, "z"}),
         crlf({"[w]", longNew, lateDot, "z"}),
         CompareOutcome::Changed,
         {updated(longNew, 10), added(lateDot), deleted(longOld)}},
        {"long line moved", crlf({longOld, "m"}), crlf({"m", longOld}), CompareOutcome::Changed, {}},
        {"1499 pending added lines", crlf({"Z"}), numbered("a", 1, 1499) + crlf({"Z"}), CompareOutcome::Changed,
         numberedLines("追加 =", "a", 1, 1499)},
        {"1500 pending added lines", crlf({"Z"}), numbered("a", 1, 1500) + crlf({"Z"}), CompareOutcome::Abandoned, {}},
        {"1500 pending added lines that end unmatched",
         crlf({"Z"}),
         numbered("a", 1, 1500),
         CompareOutcome::Abandoned,
         {}},
        {"999 deleted lines", numbered("d", 1, 999), "", CompareOutcome::Changed, numberedLines("削除 =", "d", 1, 999)},
        {"1000 deleted lines", numbered("d", 1, 1000), "", CompareOutcome::Abandoned, {}},
        {"1000 deleted lines with an early blank", numbered("d", 1, 10) + "\r\n" + numbered("d", 11, 999), "",
         CompareOutcome::Changed, numberedLines("削除 =", "d", 1, 999)},
        // Every deleted line is listed, so those past the moved marks cannot be.
        {"1100 deleted lines with an early blank",
         numbered("d", 1, 10) + "\r\n" + numbered("d", 11, 1100),
         "",
         CompareOutcome::Abandoned,
         {}},
        {"1500 deleted lines", "\r\n" + numbered("d", 1, 1499), "", CompareOutcome::Abandoned, {}},
        // The key counts characters: three bytes past the dot would end inside
        // 示 (8E A6) and match the 8E of 察 (8E 40).
        {"key counts double-byte characters",
         crlf({sj("A.表察")}),
         crlf({sj("A.表示用")}),
         CompareOutcome::Changed,
         {added(sj("A.表示用")), deleted(sj("A.表察"))}},
        // "@AB" stands in ァAB (83 40 41 42) only byte-wise.
        {"key matches only whole characters",
         crlf({sj("ァAB")}),
         crlf({"@AB"}),
         CompareOutcome::Changed,
         {added("@AB"), deleted(sj("ァAB"))}},
    };
}

// GoogleTest finds this by argument type when it prints a parameter. Without it, a failing row
// would be shown as the raw bytes of the struct.
void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.label; }

class CompareTable : public ::testing::TestWithParam<CompareCase> {};

// The drive is new for each row, so a check file found at the end can come only from this call.
TEST_P(CompareTable, OutcomeAndReport) {
    const CompareCase& c = GetParam();
    TempDrive drive;
    drive.writeStore("BASE.TXT", c.base);
    drive.writeStore("CUR.TXT", c.current);
    const CompareOutcome outcome =
        CompareFiles(drive.ui(), drive.platform(), "C:\\WINDOWS\\TORUMEK\\BASE.TXT", "C:\\WINDOWS\\TORUMEK\\CUR.TXT",
                     "C:\\WINDOWS\\TORUMEK\\T261220.chk", kStamp, sj("追加 ="), sj("削除 ="));
    // EXPECT, not ASSERT, so that a wrong outcome still lets the check file be examined. The
    // branch below follows the expected outcome, not the returned one.
    EXPECT_EQ(outcome, c.outcome);
    if (c.outcome == CompareOutcome::Changed) {
        std::string expected = header() + "\r\n";
        for (const Bytes& line : c.report) expected += line + "\r\n";
        // Compared as a bool because EXPECT_EQ would print both texts on a mismatch, and some rows
        // hold several megabytes.
        EXPECT_TRUE(drive.readStore("T261220.chk") == expected) << "check file differs";
        // After Changed the normal pointer is back; after NoChange and Abandoned it is still busy,
        // which the EarlierCheckFile test pins.
        EXPECT_FALSE(drive.ui().busyPointer());
    } else {
        EXPECT_FALSE(drive.storeHas("T261220.chk"));
    }
}

INSTANTIATE_TEST_SUITE_P(CompareFiles, CompareTable, ::testing::ValuesIn(compareCases()),
                         fixtures::rowLabel<CompareCase>);

// Rows here must end in NoChange or Abandoned, since Changed replaces the earlier file.
struct EarlierCheckFileCase {
    const char* label;
    std::string base;
    std::string current;
    CompareOutcome outcome;
};

void PrintTo(const EarlierCheckFileCase& c, std::ostream* os) { *os << c.label; }

class EarlierCheckFile : public ::testing::TestWithParam<EarlierCheckFileCase> {};

TEST_P(EarlierCheckFile, NoChangeAndAbandonedLeaveItWhole) {
    const EarlierCheckFileCase& c = GetParam();
    TempDrive drive;
    drive.writeStore("BASE.TXT", c.base);
    drive.writeStore("CUR.TXT", c.current);
    // Upper case here, while CompareFiles is given ".chk": the drive takes both spellings for the
    // same file, so this is the file a report would replace.
    drive.writeStore("T261220.CHK", "earlier\r\n");
    EXPECT_EQ(CompareFiles(drive.ui(), drive.platform(), "C:\\WINDOWS\\TORUMEK\\BASE.TXT",
                           "C:\\WINDOWS\\TORUMEK\\CUR.TXT", "C:\\WINDOWS\\TORUMEK\\T261220.chk", kStamp, "+", "-"),
              c.outcome);
    // Fails if the earlier file is emptied or partly overwritten before the outcome is settled.
    EXPECT_EQ(drive.readStore("T261220.CHK"), "earlier\r\n");
    // The caller's run puts the normal pointer back.
    EXPECT_TRUE(drive.ui().busyPointer());
}

// Abandoned here after the header and 999 deletions were already written.
INSTANTIATE_TEST_SUITE_P(
    CompareFiles, EarlierCheckFile,
    ::testing::Values(EarlierCheckFileCase{"no change", crlf({"A"}), crlf({"A"}), CompareOutcome::NoChange},
                      EarlierCheckFileCase{"abandoned", numbered("d", 1, 1000), "", CompareOutcome::Abandoned}),
    fixtures::rowLabel<EarlierCheckFileCase>);

// "C" is shorter than three characters, so its key is the whole line; "B" does not contain it,
// which makes one added and one deleted line and not an update. The tags come from the arguments.
// The path differs in case from the earlier file's name, yet the report must be read back under
// the old name.
TEST(CompareFiles, ChangedReplacesAnEarlierCheckFileAndUsesTheCallersTags) {
    TempDrive drive;
    drive.writeStore("BASE.TXT", crlf({"A", "B"}));
    drive.writeStore("CUR.TXT", crlf({"A", "C"}));
    drive.writeStore("T261220.CHK", "earlier\r\n");
    EXPECT_EQ(CompareFiles(drive.ui(), drive.platform(), "C:\\WINDOWS\\TORUMEK\\BASE.TXT",
                           "C:\\WINDOWS\\TORUMEK\\CUR.TXT", "C:\\WINDOWS\\TORUMEK\\t261220.chk", kStamp, "+", "-"),
              CompareOutcome::Changed);
    EXPECT_EQ(drive.readStore("T261220.CHK"), header() + "\r\n+C\r\n-B\r\n");
}

// The two files must differ, so that there is a report to write; the folder in the check file's
// path is never created here.
TEST(CompareFiles, CheckFileThatCannotBeWrittenGivesAbandoned) {
    TempDrive drive;
    drive.writeStore("BASE.TXT", crlf({"A"}));
    drive.writeStore("CUR.TXT", crlf({"B"}));
    EXPECT_EQ(CompareFiles(drive.ui(), drive.platform(), "C:\\WINDOWS\\TORUMEK\\BASE.TXT",
                           "C:\\WINDOWS\\TORUMEK\\CUR.TXT", "C:\\WINDOWS\\NOWHERE\\T261220.chk", kStamp, "+", "-"),
              CompareOutcome::Abandoned);
}

// A file that is there but cannot be opened (here a folder) is no missing
// base: the comparison is abandoned, so the caller does not start afresh.
struct UnopenableCase {
    const char* label;
    const char* folder;  // which of the two files is a folder
};

void PrintTo(const UnopenableCase& c, std::ostream* os) { *os << c.label; }

class ExistsButCannotBeOpened : public ::testing::TestWithParam<UnopenableCase> {};

// Both files are written first and differ, so the folder is the one obstacle to a normal
// comparison.
TEST_P(ExistsButCannotBeOpened, GivesAbandoned) {
    const UnopenableCase& c = GetParam();
    TempDrive drive;
    drive.writeStore("BASE.TXT", crlf({"A"}));
    drive.writeStore("CUR.TXT", crlf({"B"}));
    // The file has to go first, because a folder cannot be made under a name already taken. These
    // paths are relative to the drive's root and name the same place as C:\WINDOWS\TORUMEK below.
    drive.remove(std::string("WINDOWS/TORUMEK/") + c.folder);
    drive.mkdir(std::string("WINDOWS/TORUMEK/") + c.folder);
    EXPECT_EQ(CompareFiles(drive.ui(), drive.platform(), "C:\\WINDOWS\\TORUMEK\\BASE.TXT",
                           "C:\\WINDOWS\\TORUMEK\\CUR.TXT", "C:\\WINDOWS\\TORUMEK\\T261220.chk", kStamp, "+", "-"),
              CompareOutcome::Abandoned);
    EXPECT_FALSE(drive.storeHas("T261220.chk"));
}

INSTANTIATE_TEST_SUITE_P(CompareFiles, ExistsButCannotBeOpened,
                         ::testing::Values(UnopenableCase{"base", "BASE.TXT"}, UnopenableCase{"current", "CUR.TXT"}),
                         fixtures::rowLabel<UnopenableCase>);

// The flags tell which files are written, so false means missing. Each row leaves out exactly one.
struct MissingFileCase {
    const char* label;
    bool base;
    bool current;
};

void PrintTo(const MissingFileCase& c, std::ostream* os) { *os << c.label; }

class MissingFile : public ::testing::TestWithParam<MissingFileCase> {};

// A missing file gives OpenFailed whichever side it is on, which keeps it apart from the Abandoned
// of a file that exists but cannot be opened.
TEST_P(MissingFile, GivesOpenFailed) {
    const MissingFileCase& c = GetParam();
    TempDrive drive;
    if (c.base) drive.writeStore("BASE.TXT", crlf({"A"}));
    if (c.current) drive.writeStore("CUR.TXT", crlf({"B"}));
    EXPECT_EQ(CompareFiles(drive.ui(), drive.platform(), "C:\\WINDOWS\\TORUMEK\\BASE.TXT",
                           "C:\\WINDOWS\\TORUMEK\\CUR.TXT", "C:\\WINDOWS\\TORUMEK\\T261220.chk", kStamp, "+", "-"),
              CompareOutcome::OpenFailed);
    EXPECT_FALSE(drive.storeHas("T261220.chk"));
}

INSTANTIATE_TEST_SUITE_P(CompareFiles, MissingFile,
                         ::testing::Values(MissingFileCase{"base missing", false, true},
                                           MissingFileCase{"current missing", true, false}),
                         fixtures::rowLabel<MissingFileCase>);

}  // namespace
}  // namespace torumek
