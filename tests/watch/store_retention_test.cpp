#include "watch/store_retention.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/store_checks.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "support/temp_prefix.h"
#include "watch/change_check.h"
#include "watch/date_file_actions.h"

namespace torumek {
namespace {

using fixtures::TempDrive;

// A store on 2026-12-20 whose date file names 261101 (the file list and
// SYSTEM.INI bases) and 261110 (WIN.INI), whose DATE.BAK names 261102 to
// 261104, and files of every kind around them; the setting keeps ten days.
struct StoreFileCase {
    const char* name;
    bool kept;
};

const StoreFileCase kStoreFiles[] = {
    // What the date file names stays, however old.
    {"261101.LST", true},
    {"S261101.INI", true},
    {"W261110.INI", true},
    {"L261110.chk", true},
    {"U261101.REG", true},
    // So does what DATE.BAK names: a restore puts it back.
    {"261104.LST", true},
    {"S261102.INI", true},
    {"W261103.INI", true},
    {"L261104.CHK", true},
    // Old and named by no line: removed, in any case.
    {"261105.LST", false},
    {"261105.lst", false},
    {"S261105.INI", false},
    {"W261105.INI", false},
    {"L261105.chk", false},
    {"S261105.CHK", false},
    {"261105.RGS", false},
    {"261105.RGU", false},
    {"RS261105.REG", false},
    {"RD261130.REG", false},
    // A check file goes with its undo file, a trace's report with its undo file.
    {"R261105.CHK", false},
    {"U261105.REG", false},
    {"T261105A.CHK", false},
    {"T261105A.REG", false},
    {"t261105b.chk", false},
    {"T261105A.B00", false},
    {"T261105A.A00", false},
    {"T261105A.B17", false},
    // The newest base of each registry file before today stays, beside
    // today's: a second check of the day compares against it.
    {"RS261108.REG", true},
    {"RS261220.REG", true},
    {"RU261103.REG", true},
    {"RD261201.REG", true},
    // A stamp holds no century: one after today may be a later year's.
    {"W280101.INI", true},
    {"280101.LST", true},
    {"261221.LST", true},
    {"S991231.INI", true},
    {"T280101A.CHK", true},
    // Within the ten days.
    {"261210.LST", true},
    {"W261215.INI", true},
    {"L261220.chk", true},
    {"T261215A.CHK", true},
    {"T261215A.B00", true},
    // Not a kind the setting removes, or no date.
    {"NEW.LST", true},
    {"WIN.INI", true},
    {"SYSTEM.REG", true},
    {"261105.reg", true},
    {"261105.AUT", true},
    {"261105.CON", true},
    {"991399.LST", true},
    {"X261105.INI", true},
    {"261105.LST.txt", true},
    {"T261105.CHK", true},
    {"T2611051.CHK", true},
    {"U261105.CHK", true},
};

const char* const kDateFile = "261101\r\n261110\r\n261101\r\n261110\r\n261101\r\n261101\r\n";
const char* const kDateBackup = "261102\r\n261103\r\n261102\r\n261103\r\n261104\r\n261104\r\n";

class StoreRetention : public ::testing::Test {
protected:
    StoreRetention() {
        drive.writeStore("DATE.DAT", kDateFile);
        drive.writeStore("DATE.BAK", kDateBackup);
        for (const StoreFileCase& c : kStoreFiles) drive.writeStore(c.name, "x\r\n");
        drive.clock().set(LocalDate{2026, 12, 20});
    }
    RunResult remove(int days) {
        RunResult result;
        RemoveOldStoreFiles(drive.platform(), Store::at(drive.platform()), days, result);
        return result;
    }
    TempDrive drive;
};

TEST_F(StoreRetention, RemovesOldFilesNoDateFileLineNames) {
    const RunResult result = remove(10);
    EXPECT_FALSE(result.failure);
    std::vector<std::string> removed;
    for (const StoreFileCase& c : kStoreFiles) {
        EXPECT_EQ(drive.storeHas(c.name), c.kept) << c.name;
        if (!c.kept) removed.push_back(std::string("C:\\WINDOWS\\TORUMEK\\") + c.name);
    }
    std::vector<std::string> reported(result.removedFiles.begin(), result.removedFiles.end());
    std::sort(reported.begin(), reported.end());
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(reported, removed);
}

// Whatever the date file and DATE.BAK name is kept even when every file is
// old, and a date file or DATE.BAK that cannot be read whole lets nothing go.
struct GuardCase {
    const char* label;
    const char* dateFile;    // nullptr: none
    const char* dateBackup;  // nullptr: none
    int days;
    int removed;
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.label; }

class RetentionGuards : public StoreRetention, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(RetentionGuards, KeepWhatTheDateFilesName) {
    const GuardCase& c = GetParam();
    auto put = [&](const char* name, const char* lines) {
        if (lines)
            drive.writeStore(name, lines);
        else
            drive.remove(std::string("WINDOWS/TORUMEK/") + name);
    };
    put("DATE.DAT", c.dateFile);
    put("DATE.BAK", c.dateBackup);
    const RunResult result = remove(c.days);
    EXPECT_EQ(static_cast<int>(result.removedFiles.size()), c.removed);
    EXPECT_FALSE(result.failure);
    // Every file whose stamp a line holds is there, however old.
    std::vector<std::string> named{"261101", "261110"};
    if (c.dateBackup) named.insert(named.end(), {"261102", "261103", "261104"});
    for (const StoreFileCase& f : kStoreFiles)
        for (const std::string& stamp : named)
            if (std::string(f.name).find(stamp) != std::string::npos) {
                EXPECT_TRUE(drive.storeHas(f.name)) << f.name;
            }
}

INSTANTIATE_TEST_SUITE_P(StoreRetention, RetentionGuards,
                         ::testing::Values(GuardCase{"no date file", nullptr, kDateBackup, 10, 0},
                                           GuardCase{"five lines", "261101\r\n261110\r\n261101\r\n261110\r\n261101\r\n",
                                                     kDateBackup, 10, 0},
                                           GuardCase{"DATE.BAK of five lines", kDateFile,
                                                     "261102\r\n261103\r\n261102\r\n261103\r\n261104\r\n", 10, 0},
                                           GuardCase{"setting off", kDateFile, kDateBackup, 0, 0},
                                           // The four files only DATE.BAK names go with it.
                                           GuardCase{"no DATE.BAK", kDateFile, nullptr, 10, 22},
                                           GuardCase{"one day kept", kDateFile, kDateBackup, 1, 22}),
                         fixtures::rowLabel<GuardCase>);

TEST_F(StoreRetention, ADateBackupThatCannotBeReadLetsNothingGo) {
    drive.remove("WINDOWS/TORUMEK/DATE.BAK");
    drive.mkdir("WINDOWS/TORUMEK/DATE.BAK");
    const RunResult result = remove(10);
    EXPECT_TRUE(result.removedFiles.empty());
    EXPECT_TRUE(drive.storeHas("261105.LST"));
}

// A read-only file stays without ending the run, and what goes with it
// stays too: a check file keeps its undo file, and a read-only undo file or
// INI copy keeps its check file, so that neither stays alone.
struct ReadOnlyCase {
    const char* label;
    const char* readOnly;
    std::vector<const char*> kept;
    std::vector<const char*> removed;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.label; }

class RetentionReadOnly : public StoreRetention, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(RetentionReadOnly, KeepsTheFileAndWhatGoesWithIt) {
    const ReadOnlyCase& c = GetParam();
    drive.setReadOnly(std::string("WINDOWS/TORUMEK/") + c.readOnly);
    const RunResult result = remove(10);
    EXPECT_FALSE(result.failure);
    for (const char* name : c.kept) EXPECT_TRUE(drive.storeHas(name)) << name;
    for (const char* name : c.removed) EXPECT_FALSE(drive.storeHas(name)) << name;
    EXPECT_FALSE(drive.storeHas("W261105.INI"));
}

INSTANTIATE_TEST_SUITE_P(
    StoreRetention, RetentionReadOnly,
    ::testing::Values(ReadOnlyCase{"file list", "261105.LST", {"261105.LST"}, {"261105.lst", "L261105.chk"}},
                      ReadOnlyCase{"registry check file", "R261105.CHK", {"R261105.CHK", "U261105.REG"}, {}},
                      ReadOnlyCase{"trace report", "T261105A.CHK", {"T261105A.CHK", "T261105A.REG"}, {"t261105b.chk"}},
                      ReadOnlyCase{"undo file", "U261105.REG", {"U261105.REG", "R261105.CHK"}, {}},
                      ReadOnlyCase{"trace undo file",
                                   "T261105A.REG",
                                   {"T261105A.REG", "T261105A.CHK", "T261105A.B00"},
                                   {"t261105b.chk"}},
                      ReadOnlyCase{"trace INI copy",
                                   "T261105A.B00",
                                   {"T261105A.B00", "T261105A.A00", "T261105A.CHK", "T261105A.REG"},
                                   {"t261105b.chk"}}),
    fixtures::rowLabel<ReadOnlyCase>);

// On a prefix: the day's first check reports a registry change against a
// base older than the setting keeps, and makes today's base. The old base
// stays, so the day's second check reports the change again, against it,
// and keeps the day's check file and undo file for what they said.
TEST(StoreRetentionOnAPrefix, TheDaysSecondCheckStillHasItsBase) {
    fixtures::TempPrefix p;
    const std::string machine = "REGISTRY\\\\Machine";
    p.write("system.reg", fixtures::wineRegistry(machine, "[Software\\\\Wine] 1797740845\n\"Version\"=\"8.0\"\n"));
    p.open();
    p.clock().set(LocalDate{2026, 11, 1});
    ASSERT_FALSE(ChangeCheck(p.ui(), p.platform(), CheckMode::OnDemand).failure);
    // A registry base is found by its name, not by the date file: one of a
    // day the date file does not name.
    std::filesystem::rename(p.host("drive_c/windows/torumek/RS261101.REG"),
                            p.host("drive_c/windows/torumek/RS261102.REG"));

    p.clock().set(LocalDate{2026, 12, 20});
    p.write("system.reg", fixtures::wineRegistry(machine, "[Software\\\\Wine] 1797740845\n\"Version\"=\"9.0\"\n"));
    RunResult first = ChangeCheck(p.ui(), p.platform(), CheckMode::OnDemand);
    ASSERT_FALSE(first.failure);
    ASSERT_FALSE(first.registryCheckFile.empty());
    RemoveOldStoreFiles(p.platform(), Store::at(p.platform()), 10, first);
    EXPECT_FALSE(first.failure);
    EXPECT_TRUE(p.storeHas("RS261102.REG"));
    EXPECT_TRUE(p.storeHas("RS261220.REG"));
    const std::string report = p.readStore("R261220.CHK");
    const std::string undo = p.readStore("U261220.REG");

    const RunResult second = ChangeCheck(p.ui(), p.platform(), CheckMode::OnDemand);
    ASSERT_FALSE(second.failure);
    EXPECT_FALSE(second.registryCheckFile.empty());
    EXPECT_EQ(p.readStore("R261220.CHK"), report);
    EXPECT_EQ(p.readStore("U261220.REG"), undo);
}

// After an initialise, DATE.BAK names the bases a restore puts back: they
// stay, so the check after the restore compares against them instead of
// making the bases anew.
TEST(StoreRetentionAndTheDateFile, ARestoreAfterwardsFindsItsBases) {
    TempDrive d;
    d.write("WINDOWS/WIN.INI", "[windows]\r\nload=\r\n");
    d.write("WINDOWS/SYSTEM.INI", "[boot]\r\nshell=progman.exe\r\n");
    d.clock().set(LocalDate{2026, 11, 1});
    ASSERT_TRUE(ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand).basesMade);
    d.clock().set(LocalDate{2026, 11, 5});
    d.write("WINDOWS/WIN.INI", "[windows]\r\nload=app.exe\r\n");
    ASSERT_EQ(ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand).outcome(), RunResult::Outcome::Changed);

    d.clock().set(LocalDate{2026, 12, 20});
    ASSERT_TRUE(initialiseDateFile(d.ui(), d.platform(), [](const Bytes&) {}));
    ASSERT_EQ(d.readStore("DATE.BAK"), "261101\r\n261105\r\n261101\r\n261101\r\n261101\r\n261101\r\n");
    RunResult kept;
    RemoveOldStoreFiles(d.platform(), Store::at(d.platform()), 10, kept);
    EXPECT_FALSE(kept.failure);
    for (const char* base : {"W261105.INI", "S261101.INI", "261101.LST"}) EXPECT_TRUE(d.storeHas(base)) << base;

    ASSERT_TRUE(restoreDateFile(d.fs()));
    const RunResult after = ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand);
    EXPECT_FALSE(after.failure);
    EXPECT_FALSE(after.basesMade);
    EXPECT_EQ(after.outcome(), RunResult::Outcome::NoChange);
}

}  // namespace
}  // namespace torumek
