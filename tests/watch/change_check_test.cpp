/*
 * Runs ChangeCheck on a temporary drive with a settable clock and checks what it leaves in the
 * store folder, in the date file and in its result. Most tests first make the bases with a run on
 * 1 December 2026, move the clock to the 20th, alter live files and run again. A day is written as
 * six digits, so the 20th is 261220, and that text names the dated lists, INI backups and check
 * files. The date file's six lines say which dated bases the next run compares with. WatchedDrive
 * holds the drive and the latest result, which its short accessors read, so run() has to come
 * before them.
 */
#include "watch/change_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "support/store_checks.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

using fixtures::crlf;
using fixtures::splitCrlf;
using fixtures::TempDrive;
using namespace std::string_literals;

constexpr std::time_t kOldTime = 1793000000;  // November 2026
// This is 4,500,000 seconds, about 52 days, after kOldTime, so a file dated with it gets a
// different line in the file list.
constexpr std::time_t kNewTime = 1797500000;  // December 2026

// Tests append further lines straight to these two texts, which relies on the last line having its
// line end.
const std::string kSystemIni = crlf({"[boot]", "shell=progman.exe", "[386Enh]"});
const std::string kWinIni = crlf({"[windows]", "load=", "Beep=yes"});

// Gives the date as the file lists show it, in local time, so the expected lines hold in whatever
// time zone the tests run. The text is 19 characters for a four-digit year, which fits the buffer.
std::string timeText(std::time_t t) {
    std::tm local{};
    ::localtime_r(&t, &local);
    char buf[32];
    (void)std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &local);
    return buf;
}

std::string six(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                const std::string& e, const std::string& f) {
    return crlf({a, b, c, d, e, f});
}
std::string six(const std::string& s) { return six(s, s, s, s, s, s); }

// Works on its own copy, so that lists can be compared where the order of the entries is not part
// of what a test demands.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// A drive with live INI files and one program file in each watched
// directory, all dated November 2026.
class WatchedDrive {
public:
    WatchedDrive() {
        writeLive("WINDOWS/WIN.INI", kWinIni, kOldTime);
        writeLive("WINDOWS/SYSTEM.INI", kSystemIni, kOldTime);
        writeLive("WINDOWS/NOTEPAD.EXE", "MZ", kOldTime);
        writeLive("WINDOWS/SYSTEM/VGA.DRV", "MZ", kOldTime);
    }

    // The time is set after the write, because writing would give the file the current time again.
    void writeLive(const std::string& rel, const std::string& bytes, std::time_t t) {
        drive.write(rel, bytes);
        drive.setMtime(rel, t);
    }
    // Sets a day of December 2026, so 20 makes the run's day 261220.
    void setDay(int day) { drive.clock().set(LocalDate{2026, 12, day}); }
    // The reference is to last, which the next run overwrites; a test that needs a result beyond
    // that has to copy it.
    const RunResult& run(int mode) { return last = ChangeCheck(drive.ui(), drive.platform(), mode); }

    // A store whose bases were all made on 2026-12-01; today is the 20th.
    void baseOnFirst() {
        setDay(1);
        // With no date file yet, this run makes 261201.LST, S261201.INI and W261201.INI and names
        // 261201 on all six lines. The clock has to stand on the 1st before it.
        run(CheckMode::OnDemand);
        setDay(20);
    }

    // The run names the date file in lower case, so a date file it created
    // is "date.dat" on the host; one written by hand may be "DATE.DAT".
    std::string dateFileRel() const {
        // The host may tell the two spellings apart, so the one that exists is used. With neither
        // there, the upper case name is returned, and writeDate() then creates that file.
        return drive.exists("WINDOWS/TORUMEK/date.dat") ? "WINDOWS/TORUMEK/date.dat" : "WINDOWS/TORUMEK/DATE.DAT";
    }
    std::string readDate() const { return drive.read(dateFileRel()); }
    void writeDate(const std::string& bytes) const { drive.write(dateFileRel(), bytes); }

    const CheckStages& stages() const { return last.stages; }
    Finding fileList() const { return last.stages.directories.fileList; }
    Finding systemIni() const { return last.stages.inis.systemIni; }
    Finding winIni() const { return last.stages.inis.winIni; }

    // Looks at the host folder directly, so the store folder has to exist. The ending is compared
    // in lower case, as the run writes it, and the length test keeps the subtraction from going
    // below zero for short names.
    std::vector<std::string> checkFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(drive.host("WINDOWS/TORUMEK"))) {
            std::string name = e.path().filename().string();
            if (name.size() > 4 && name.substr(name.size() - 4) == ".chk") names.push_back(name);
        }
        return names;
    }

    void expectRunEnded() { EXPECT_FALSE(drive.ui().busyPointer()); }

    // Checks the store after the bases were made afresh: store copies and dated backups equal the
    // live INI files, and the day's list exists. The date file is left to the caller, because it
    // moves to the new day after a first run but keeps its old dates when a base was deleted.
    void expectReinitialised(const std::string& day) {
        EXPECT_EQ(drive.readStore("SYSTEM.INI"), drive.read("WINDOWS/SYSTEM.INI"));
        EXPECT_EQ(drive.readStore("WIN.INI"), drive.read("WINDOWS/WIN.INI"));
        EXPECT_TRUE(drive.storeHas(day + ".LST"));
        EXPECT_EQ(drive.readStore("S" + day + ".INI"), drive.read("WINDOWS/SYSTEM.INI"));
        EXPECT_EQ(drive.readStore("W" + day + ".INI"), drive.read("WINDOWS/WIN.INI"));
        EXPECT_EQ(stages().today, Bytes(day));
        // Bases made afresh count as a change of both INI files, even on a first run that had
        // nothing to compare them with.
        EXPECT_EQ(systemIni(), Finding::Changed);
        EXPECT_EQ(winIni(), Finding::Changed);
    }

    TempDrive drive;
    RunResult last;  // of the latest run()
};

// The drive helpers are a class apart from the test base so that the parameterised suites below
// can share them. Each test gets its own object, and so a new drive with no store.
class ChangeCheckTest : public ::testing::Test, public WatchedDrive {};

TEST_F(ChangeCheckTest, FirstRunWithoutDateFileReinitialisesForToday) {
    // Raised beforehand, so that expectRunEnded() shows the run took the pointer down and does not
    // pass merely because it was never up.
    drive.ui().setBusyPointer(true);
    EXPECT_FALSE(run(CheckMode::OnDemand).failure);

    EXPECT_EQ(readDate(), six("261220"));
    expectReinitialised("261220");
    // Nothing is compared on a first run: it stops in the list phase, without a check file or
    // NEW.LST.
    EXPECT_EQ(fileList(), Finding::NotCompared);
    EXPECT_EQ(stages().phase, CheckPhase::MakingLists);
    EXPECT_TRUE(checkFiles().empty());
    EXPECT_FALSE(drive.storeHas("NEW.LST"));
    expectRunEnded();

    // Names move to the next 14-column zone; a 14-byte name takes a whole zone.
    const std::string t = timeText(kOldTime);
    // NOTEPAD.EXE has 11 characters and gets 3 blanks to reach column 14, while SYSTEM\VGA.DRV
    // fills 14 and gets 14 more to reach column 28. Just these four lines are expected, so neither
    // the SYSTEM folder itself nor the store's files are listed.
    EXPECT_EQ(sorted(splitCrlf(drive.readStore("261220.LST"))),
              sorted({"NOTEPAD.EXE   " + t, "SYSTEM.INI    " + t, "WIN.INI       " + t,
                      "SYSTEM\\VGA.DRV" + std::string(14, ' ') + t}));
}

TEST_F(ChangeCheckTest, SecondRunTheSameDayFindsNoChange) {
    run(CheckMode::OnDemand);
    run(CheckMode::OnDemand);
    EXPECT_EQ(fileList(), Finding::Unchanged);
    EXPECT_EQ(systemIni(), Finding::Unchanged);
    EXPECT_EQ(winIni(), Finding::Unchanged);
    EXPECT_EQ(stages().phase, CheckPhase::Done);
    EXPECT_EQ(readDate(), six("261220"));
    // A run that compares the lists leaves the live list in NEW.LST, and here it matches the base
    // made a moment ago.
    EXPECT_EQ(drive.readStore("NEW.LST"), drive.readStore("261220.LST"));
    EXPECT_TRUE(checkFiles().empty());
    expectRunEnded();
}

TEST_F(ChangeCheckTest, ChangedSystemIniMovesItsBaseAndIsBackedUp) {
    baseOnFirst();
    const std::string changed = crlf({"[boot]", "shell=progman.exe", "drivers=mmsystem.dll", "[386Enh]"});
    writeLive("WINDOWS/SYSTEM.INI", changed, kNewTime);
    writeLive("WINDOWS/SYSTEM/MIDI.DRV", "MZ", kNewTime);

    Bytes fill;
    for (int i = 0; i < 16; ++i) fill += sj("　");
    // The header starts with the date of the base, 261201, and not with the day of the run.
    const Bytes header = "261201" + sj("～の編集内容") + std::string(10, ' ') + fill;
    const std::string oldEntry = "SYSTEM.INI    " + timeText(kOldTime);
    const std::string newEntry = "SYSTEM.INI    " + timeText(kNewTime);
    // The name has 15 characters, one past the first zone, so 13 blanks take it to column 28.
    const std::string midiEntry = "SYSTEM\\MIDI.DRV" + std::string(13, ' ') + timeText(kNewTime);

    // The second run on the same day compares against the same old base.
    for (int pass = 1; pass <= 2; ++pass) {
        // After the first pass the store copy already equals the live file and the date file names
        // 261220, yet the second pass must give the same report and not find everything unchanged.
        SCOPED_TRACE(pass);
        run(CheckMode::OnDemand);
        EXPECT_EQ(drive.readStore("S261220.chk"), header + "\r\n" + sj("追加 =") + "drivers=mmsystem.dll\r\n");
        EXPECT_EQ(drive.readStore("S261220.INI"), changed);
        EXPECT_EQ(drive.readStore("SYSTEM.INI"), changed);
        EXPECT_EQ(systemIni(), Finding::Changed);
        EXPECT_EQ(winIni(), Finding::Unchanged);
        EXPECT_FALSE(drive.storeHas("W261220.INI"));
        EXPECT_FALSE(drive.storeHas("W261220.chk"));

        EXPECT_EQ(fileList(), Finding::Changed);
        const std::vector<std::string> report = splitCrlf(drive.readStore("L261220.chk"));
        ASSERT_EQ(report.size(), 4u);
        EXPECT_EQ(report[0], header);
        // The added and the updated file may come in either order. The updated file also has its
        // old line reported as deleted, and that one comes last.
        EXPECT_EQ(sorted({report[1], report[2]}),
                  sorted({sj("追加 =") + midiEntry, sj("更新 =") + newEntry + "   " + sj("　")}));
        EXPECT_EQ(report[3], sj("削除 =") + oldEntry);
        EXPECT_EQ(drive.readStore("261220.LST"), drive.readStore("NEW.LST"));

        EXPECT_EQ(readDate(), six("261220", "261201", "261201", "261201", "261220", "261201"));
        EXPECT_EQ(stages().phase, CheckPhase::Done);
        expectRunEnded();
    }
}

// An installer's most common edit: a blank line, then its own section at the
// end; and the uninstaller taking the three lines away again.
TEST_F(ChangeCheckTest, SectionAfterABlankLineIsReportedBothWays) {
    baseOnFirst();
    const std::string withSection = kWinIni + crlf({"", "[TmApp]", "Enabled=1"});
    writeLive("WINDOWS/WIN.INI", withSection, kOldTime);
    run(CheckMode::OnDemand);
    // The header is taken from the check file itself, so the comparison below tests only the lines
    // after it: the section and its key are reported, the blank line is not.
    const Bytes header = drive.readStore("W261220.chk").substr(0, drive.readStore("W261220.chk").find("\r\n"));
    EXPECT_EQ(drive.readStore("W261220.chk"),
              header + "\r\n" + sj("追加 =") + "[TmApp]\r\n" + sj("追加 =") + "Enabled=1\r\n");
    EXPECT_EQ(drive.readStore("W261220.INI"), withSection);
    EXPECT_EQ(winIni(), Finding::Changed);
    EXPECT_EQ(readDate(), six("261201", "261220", "261201", "261201", "261201", "261201"));

    setDay(21);
    writeLive("WINDOWS/WIN.INI", kWinIni, kOldTime);
    run(CheckMode::OnDemand);
    // The base is now the backup of the 20th, so the header's first six characters become 261220
    // and the rest is the same.
    EXPECT_EQ(drive.readStore("W261221.chk"),
              "261220" + header.substr(6) + "\r\n" + sj("削除 =") + "[TmApp]\r\n" + sj("削除 =") + "Enabled=1\r\n");
    EXPECT_EQ(drive.readStore("W261221.INI"), kWinIni);
    EXPECT_EQ(readDate(), six("261201", "261221", "261201", "261220", "261201", "261201"));
}

TEST_F(ChangeCheckTest, BothIniFilesChanged) {
    baseOnFirst();
    writeLive("WINDOWS/SYSTEM.INI", kSystemIni + "x=1\r\n", kOldTime);
    writeLive("WINDOWS/WIN.INI", crlf({"[windows]", "load=", "Beep=no"}), kOldTime);
    run(CheckMode::OnDemand);
    // The contents differ but names and times do not, so the file list is unchanged and no
    // L261220.chk is written.
    EXPECT_EQ(fileList(), Finding::Unchanged);
    EXPECT_EQ(systemIni(), Finding::Changed);
    EXPECT_EQ(winIni(), Finding::Changed);
    EXPECT_TRUE(drive.storeHas("S261220.chk"));
    EXPECT_TRUE(drive.storeHas("W261220.chk"));
    EXPECT_FALSE(drive.storeHas("L261220.chk"));
    EXPECT_EQ(readDate(), six("261220", "261220", "261201", "261201", "261201", "261201"));
}

TEST_F(ChangeCheckTest, ModeTwoLeavesTheDirectoriesAlone) {
    baseOnFirst();
    // A new driver that a full run would report; this mode has to pass it by, leaving no list and
    // no changed date.
    writeLive("WINDOWS/SYSTEM/MIDI.DRV", "MZ", kNewTime);
    run(CheckMode::IniOnly);
    EXPECT_FALSE(drive.storeHas("NEW.LST"));
    EXPECT_FALSE(drive.storeHas("261220.LST"));
    EXPECT_FALSE(drive.storeHas("L261220.chk"));
    EXPECT_EQ(fileList(), Finding::NotCompared);
    EXPECT_EQ(systemIni(), Finding::Unchanged);
    EXPECT_EQ(stages().phase, CheckPhase::Done);
    EXPECT_EQ(readDate(), six("261201"));
    expectRunEnded();
}

// Without the directories too, a first run names the bases it made, so that
// the next run of that mode has a date file to read.
TEST_F(ChangeCheckTest, ModeTwoWithoutStoreCopiesStillWritesTodaysFileList) {
    EXPECT_FALSE(run(CheckMode::IniOnly).failure);
    expectReinitialised("261220");
    EXPECT_EQ(readDate(), six("261220"));
    EXPECT_EQ(fileList(), Finding::NotCompared);
    EXPECT_EQ(stages().phase, CheckPhase::MakingLists);
    expectRunEnded();

    setDay(21);
    // This run depends on the date file written by the first one; without it, the run would end
    // before comparing WIN.INI.
    const RunResult next = run(CheckMode::IniOnly);
    EXPECT_FALSE(next.failure);
    EXPECT_EQ(winIni(), Finding::Unchanged);
}

struct UnreadableDateCase {
    const char* label;
    std::string dateFile;  // "" removes it
    bool systemCompared;
};

// GoogleTest finds this function by the type's namespace and prints the label in place of the
// object's raw bytes.
void PrintTo(const UnreadableDateCase& c, std::ostream* os) { *os << c.label; }

class UnreadableDateFileInModeTwo : public ::testing::TestWithParam<UnreadableDateCase>, public WatchedDrive {};

TEST_P(UnreadableDateFileInModeTwo, EndsTheRun) {
    const UnreadableDateCase& c = GetParam();
    baseOnFirst();
    if (c.dateFile.empty())
        drive.remove(dateFileRel());
    else
        writeDate(c.dateFile);
    run(CheckMode::IniOnly);
    EXPECT_EQ(stages().phase, CheckPhase::SearchingFiles);
    EXPECT_EQ(systemIni(), c.systemCompared ? Finding::Unchanged : Finding::NotCompared);
    EXPECT_EQ(winIni(), Finding::NotCompared);
    // The run must not repair the date file in this mode. When it was removed, it has to stay
    // away, and reading it gives the empty text of the case.
    EXPECT_EQ(readDate(), c.dateFile);
    EXPECT_FALSE(drive.storeHas("261220.LST"));
    expectRunEnded();
}

INSTANTIATE_TEST_SUITE_P(ChangeCheck, UnreadableDateFileInModeTwo,
                         ::testing::Values(UnreadableDateCase{"missing", "", false},
                                           UnreadableDateCase{"one line", "261201\r\n", true}),
                         fixtures::rowLabel<UnreadableDateCase>);

TEST_F(ChangeCheckTest, ShortDateFileInAFullRunIsWrittenAnew) {
    baseOnFirst();
    // Four lines lack the two last ones. A full run then starts afresh for the 20th, where the
    // INI-only mode above ends the run.
    writeDate(crlf({"261201", "261201", "261201", "261201"}));
    run(CheckMode::OnDemand);
    EXPECT_EQ(readDate(), six("261220"));
    expectReinitialised("261220");
    EXPECT_EQ(fileList(), Finding::NotCompared);
    EXPECT_EQ(stages().phase, CheckPhase::MakingLists);
    EXPECT_FALSE(drive.storeHas("NEW.LST"));
}

struct DeletedBaseCase {
    const char* label;
    const char* base;
};

void PrintTo(const DeletedBaseCase& c, std::ostream* os) { *os << c.label; }

class BaseDeletedByHand : public ::testing::TestWithParam<DeletedBaseCase>, public WatchedDrive {};

// The bases are made afresh, but a base that was there and is gone is no
// first run: the run names it, on the status line too, and ends early.
TEST_P(BaseDeletedByHand, ReinitialisesEveryRunNamingIt) {
    const DeletedBaseCase& c = GetParam();
    baseOnFirst();
    // The date file still names 261201, so the run looks for this file and does not find it.
    drive.remove(std::string("WINDOWS/TORUMEK/") + c.base);
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        const RunResult result = run(CheckMode::OnDemand);
        expectReinitialised("261220");
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.failure->step, "finding the comparison base");
        EXPECT_EQ(result.failure->path, std::string("C:\\WINDOWS\\TORUMEK\\") + c.base);
        EXPECT_EQ(result.failure->reason, "not found");
        EXPECT_EQ(result.basesMade, Bytes("261220"));
        EXPECT_EQ(stages().missingBase(), std::string("C:\\WINDOWS\\TORUMEK\\") + c.base);
        // The old dates stay, although bases for the 20th were made. That is why the second pass
        // finds the same base missing and reports it again.
        EXPECT_EQ(readDate(), six("261201"));
        EXPECT_TRUE(checkFiles().empty());
        expectRunEnded();
    }
}

INSTANTIATE_TEST_SUITE_P(ChangeCheck, BaseDeletedByHand,
                         ::testing::Values(DeletedBaseCase{"file list", "261201.LST"},
                                           DeletedBaseCase{"SYSTEM.INI base", "S261201.INI"},
                                           DeletedBaseCase{"WIN.INI base", "W261201.INI"}),
                         fixtures::rowLabel<DeletedBaseCase>);

// A base or a store copy that is there but cannot be read (here a folder)
// ends the run: nothing is made afresh, the date file keeps its bases, and
// the run says it ended early.
struct UnreadableStoreFileCase {
    const char* label;
    const char* name;  // the store file that becomes a folder
    CheckPhase phase;  // how far the run came
};

void PrintTo(const UnreadableStoreFileCase& c, std::ostream* os) { *os << c.label; }

class UnreadableStoreFile : public ::testing::TestWithParam<UnreadableStoreFileCase>, public WatchedDrive {};

// Unlike a base that is gone, one that cannot be read must not be replaced, since its contents may
// still be wanted; the run stops and makes no INI backups for the 20th.
TEST_P(UnreadableStoreFile, EndsTheRunWithoutStartingAfresh) {
    const UnreadableStoreFileCase& c = GetParam();
    baseOnFirst();
    writeLive("WINDOWS/SYSTEM/NEW.DRV", "MZ", kOldTime);
    const std::string rel = std::string("WINDOWS/TORUMEK/") + c.name;
    drive.remove(rel);
    // A folder under the file's name is there but cannot be read as a file, which needs no faulty
    // file system.
    drive.mkdir(rel);
    const RunResult result = run(CheckMode::OnDemand);
    EXPECT_EQ(result.outcome(), RunResult::Outcome::EndedEarly);
    EXPECT_TRUE(std::filesystem::is_directory(drive.host(rel)));
    // Eight characters are the first line: six digits and the line end. The other lines are not
    // checked here.
    EXPECT_EQ(readDate().substr(0, 8), "261201\r\n");
    EXPECT_FALSE(drive.storeHas("S261220.INI"));
    EXPECT_FALSE(drive.storeHas("W261220.INI"));
    EXPECT_EQ(stages().phase, c.phase);
    // Unreadable is not missing, so no base may be named as not found.
    EXPECT_FALSE(stages().missingBase());
    expectRunEnded();
}

INSTANTIATE_TEST_SUITE_P(
    ChangeCheck, UnreadableStoreFile,
    ::testing::Values(UnreadableStoreFileCase{"file list base", "261201.LST", CheckPhase::MakingLists},
                      UnreadableStoreFileCase{"SYSTEM.INI base", "S261201.INI", CheckPhase::SearchingFiles},
                      UnreadableStoreFileCase{"WIN.INI base", "W261201.INI", CheckPhase::SearchingFiles},
                      UnreadableStoreFileCase{"SYSTEM.INI store copy", "SYSTEM.INI", CheckPhase::MakingLists},
                      UnreadableStoreFileCase{"WIN.INI store copy", "WIN.INI", CheckPhase::MakingLists}),
    fixtures::rowLabel<UnreadableStoreFileCase>);

// More added lines than the line comparison holds: compared by section and
// key instead, the change is backed up and the run goes on.
TEST_F(ChangeCheckTest, ComparisonPastCapacityGoesOnAsAfterAnyChange) {
    baseOnFirst();
    std::string many;
    // The keys go in front of the first section, so they belong to none, and the search below
    // looks for the first and the last of them.
    for (int i = 0; i < 1500; ++i) many += "key" + std::to_string(i) + "=x\r\n";
    writeLive("WINDOWS/WIN.INI", many + kWinIni, kOldTime);
    run(CheckMode::OnDemand);
    EXPECT_EQ(winIni(), Finding::Changed);
    EXPECT_TRUE(drive.storeHas("W261220.INI"));
    const std::string check = drive.readStore("W261220.chk");
    EXPECT_NE(check.find(sj("追加 =") + "key0=x\r\n"), std::string::npos);
    EXPECT_NE(check.find(sj("追加 =") + "key1499=x\r\n"), std::string::npos);
}

// Past the line comparison's capacity the file lists are compared file by
// file: every change is in the check file and the run goes on as after any
// change.
TEST_F(ChangeCheckTest, MoreChangedFilesThanTheLinesHoldAreAllReported) {
    baseOnFirst();
    writeLive("WINDOWS/NOTEPAD.EXE", "MZ", kNewTime);
    drive.remove("WINDOWS/SYSTEM/VGA.DRV");
    // These files get the time of writing, so the expected lines further down ask the drive for
    // each file's own time.
    for (int i = 0; i < 1500; ++i) drive.write("WINDOWS/SYSTEM/F" + std::to_string(i) + ".DLL", "");
    run(CheckMode::OnDemand);
    EXPECT_EQ(fileList(), Finding::Changed);
    EXPECT_EQ(stages().phase, CheckPhase::Done);
    const std::vector<std::string> report = splitCrlf(drive.readStore("L261220.chk"));
    const auto has = [&report](const std::string& line) {
        return std::find(report.begin(), report.end(), line) != report.end();
    };
    const auto listLine = [](const std::string& name, std::time_t t) {
        // Pads to the next multiple of 14 with 1 to 14 blanks: 11 characters get 3, 14 get 14 and
        // 15 get 13.
        return name + std::string(14 - name.size() % 14, ' ') + timeText(t);
    };
    // One header, 1500 added files, one updated file and two deleted lines: the old line of
    // NOTEPAD.EXE and that of the removed VGA.DRV.
    ASSERT_EQ(report.size(), 1u + 1500u + 1u + 2u);
    for (int i = 0; i < 1500; ++i) {
        const std::string name = "SYSTEM\\F" + std::to_string(i) + ".DLL";
        // Stops at the first line not found, so that a broken report does not fail 1500 times
        // over.
        ASSERT_TRUE(has(sj("追加 =") + listLine(name, drive.mtime("WINDOWS/SYSTEM/F" + std::to_string(i) + ".DLL"))))
            << name;
    }
    EXPECT_TRUE(has(sj("更新 =") + listLine("NOTEPAD.EXE", kNewTime) + "   " + sj("　")));
    EXPECT_TRUE(has(sj("削除 =") + listLine("NOTEPAD.EXE", kOldTime)));
    EXPECT_TRUE(has(sj("削除 =") + listLine("SYSTEM\\VGA.DRV", kOldTime)));
    EXPECT_EQ(readDate(), six("261201", "261201", "261201", "261201", "261220", "261201"));
    EXPECT_TRUE(drive.storeHas("261220.LST"));
    expectRunEnded();
}

// A store copy that already holds the live file is not written again: the
// same file stays, and a changed live file still replaces it.
TEST_F(ChangeCheckTest, UnchangedLiveInisLeaveTheirStoreCopiesAsTheyAre) {
    baseOnFirst();
    const auto host = [this](const char* rel) { return drive.host(rel); };
    struct stat before {};
    struct stat after {};
    ASSERT_EQ(::stat(host("WINDOWS/TORUMEK/WIN.INI").c_str(), &before), 0);
    run(CheckMode::OnDemand);
    ASSERT_EQ(::stat(host("WINDOWS/TORUMEK/WIN.INI").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // Writing the file, renaming it or giving it another name would normally alter this time, so
    // it catches more than the file number does.
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_EQ(winIni(), Finding::Unchanged);

    // The generation backup is the store copy under a second name, until
    // the store copy is replaced.
    struct stat backup {};
    ASSERT_EQ(::stat(host("WINDOWS/TORUMEK/W261201.INI").c_str(), &backup), 0);
    EXPECT_EQ(backup.st_ino, before.st_ino);

    writeLive("WINDOWS/WIN.INI", kWinIni + "x=1\r\n", kOldTime);
    run(CheckMode::OnDemand);
    ASSERT_EQ(::stat(host("WINDOWS/TORUMEK/WIN.INI").c_str(), &after), 0);
    // The store copy has to be replaced by a new file. Writing into the old one would change
    // W261201.INI as well, as both names lead to the same storage.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(drive.readStore("WIN.INI"), kWinIni + "x=1\r\n");
    EXPECT_EQ(drive.readStore("W261201.INI"), kWinIni);
    EXPECT_EQ(winIni(), Finding::Changed);
    EXPECT_TRUE(drive.storeHas("W261220.chk"));
}

// An unchanged day's file list is the base list under a second name, so it
// costs no space; a changed one, or a base that is read-only, is a file of
// its own. What the run shows and keeps is the same either way.
struct SharedListCase {
    const char* label;
    bool change;
    bool readOnlyBase;
    // Whether the 20th's list and the base are expected to be one file under two names.
    bool shared;
};

class SharedList : public ::testing::TestWithParam<SharedListCase>, public WatchedDrive {};

TEST_P(SharedList, UnchangedDaysShareTheBasesStorage) {
    const SharedListCase& c = GetParam();
    baseOnFirst();
    if (c.change) drive.write("WINDOWS/SYSTEM/NEW.DRV", "MZ");
    if (c.readOnlyBase) drive.setReadOnly("WINDOWS/TORUMEK/261201.LST");
    run(CheckMode::OnDemand);
    struct stat base {};
    struct stat today {};
    ASSERT_EQ(::stat(drive.host("WINDOWS/TORUMEK/261201.LST").c_str(), &base), 0);
    ASSERT_EQ(::stat(drive.host("WINDOWS/TORUMEK/261220.LST").c_str(), &today), 0);
    // Equal file numbers mean one file; both names are on the same drive, so the numbers can be
    // compared.
    EXPECT_EQ(today.st_ino == base.st_ino, c.shared);
    EXPECT_EQ(drive.readStore("261220.LST"), drive.readStore("NEW.LST"));
    EXPECT_EQ(fileList(), c.change ? Finding::Changed : Finding::Unchanged);
    // An unchanged list leaves all six dates at 261201, even though 261220.LST now exists.
    EXPECT_EQ(readDate(), c.change ? six("261201", "261201", "261201", "261201", "261220", "261201") : six("261201"));

    // Lists written later, over either name or beside them, leave the
    // shared file as it was.
    const std::string first = drive.readStore("261201.LST");
    const std::string twentieth = drive.readStore("261220.LST");
    // The next run rewrites 261220.LST, which in the first case is the same file as the base. The
    // base keeps its text only if the list is replaced and not written through.
    drive.write("WINDOWS/SYSTEM/LATER.DRV", "MZ");
    run(CheckMode::OnDemand);
    setDay(21);
    run(CheckMode::OnDemand);
    EXPECT_EQ(drive.readStore("261201.LST"), first);
    EXPECT_NE(drive.readStore("261220.LST"), twentieth);
    EXPECT_EQ(drive.readStore("261221.LST"), drive.readStore("NEW.LST"));
}

INSTANTIATE_TEST_SUITE_P(ChangeCheck, SharedList,
                         ::testing::Values(SharedListCase{"unchanged", false, false, true},
                                           SharedListCase{"changed", true, false, false},
                                           SharedListCase{"read only base", false, true, false}),
                         fixtures::rowLabel<SharedListCase>);

TEST_F(ChangeCheckTest, IniBytesAreComparedAndCopiedAsRead) {
    baseOnFirst();
    // One line of 1,048,576 characters, to show that no line length cuts the comparison or the
    // copy short.
    const std::string bigLine(1 << 20, 'x');
    // The s after the literal keeps the zero byte and what follows it; a plain literal would end
    // the string there. The last line has no line end, unlike the base's.
    const std::string live =
        "[boot]\r\na=\"x,y\"\r\nk\0m\r\n\xff\x85\x40\r\n"s + bigLine + "\r\nshell=progman.exe\r\n[386Enh]";
    writeLive("WINDOWS/SYSTEM.INI", live, kOldTime);
    run(CheckMode::OnDemand);
    // Compared inside EXPECT_TRUE, so a failure does not print the megabyte of text.
    EXPECT_TRUE(drive.readStore("SYSTEM.INI") == live);
    EXPECT_TRUE(drive.readStore("S261220.INI") == live);
    const Bytes tag = sj("追加 =");
    const std::vector<std::string> report = splitCrlf(drive.readStore("S261220.chk"));
    // The header and the four added lines. The missing line end after [386Enh] is not reported as
    // a change.
    ASSERT_EQ(report.size(), 5u);
    EXPECT_TRUE(report[1] == tag + "a=\"x,y\"");
    EXPECT_TRUE(report[2] == tag + "k\0m"s);
    EXPECT_TRUE(report[3] == tag + "\xff\x85\x40");
    EXPECT_TRUE(report[4] == tag + bigLine);
}

}  // namespace
}  // namespace torumek
