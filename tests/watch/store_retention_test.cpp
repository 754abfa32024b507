#include "watch/store_retention.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/store_checks.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

using fixtures::crlf;
using fixtures::TempDrive;

// A store on 2026-12-20 whose date file names 261101 (the file list and
// SYSTEM.INI bases) and 261110 (WIN.INI), and files of every kind around
// them; the setting keeps ten days.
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
    // Old and named by no line: removed, in any case.
    {"261105.LST", false},
    {"261105.lst", false},
    {"S261105.INI", false},
    {"W261105.INI", false},
    {"L261105.chk", false},
    {"S261105.CHK", false},
    {"R261105.CHK", false},
    {"261105.RGS", false},
    {"261105.RGU", false},
    {"RS261105.REG", false},
    // The newest base of each registry file stays.
    {"RS261108.REG", true},
    {"RU261103.REG", true},
    // Within the ten days.
    {"261210.LST", true},
    {"W261215.INI", true},
    {"L261220.chk", true},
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
};

class StoreRetention : public ::testing::Test {
protected:
    StoreRetention() {
        drive.writeStore("DATE.DAT", crlf({"261101", "261110", "261101", "261110", "261101", "261101"}));
        for (const StoreFileCase& c : kStoreFiles) drive.writeStore(c.name, "x\r\n");
        drive.clock().set(LocalDate{2026, 12, 20});
    }
    RunResult remove(int days) {
        RunResult result;
        RemoveOldStoreFiles(drive.platform(), RunContext::fromPlatform(drive.platform()), days, result);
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

// Whatever the date file names is kept even when every file is old, and a
// date file that cannot be read whole lets nothing go.
struct GuardCase {
    const char* label;
    const char* dateFile;  // nullptr: none
    int days;
    int removed;
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.label; }

class RetentionGuards : public StoreRetention, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(RetentionGuards, KeepWhatTheDateFileNames) {
    const GuardCase& c = GetParam();
    if (c.dateFile)
        drive.writeStore("DATE.DAT", c.dateFile);
    else
        drive.remove("WINDOWS/TORUMEK/DATE.DAT");
    const RunResult result = remove(c.days);
    EXPECT_EQ(static_cast<int>(result.removedFiles.size()), c.removed);
    // Every file whose stamp a line holds is there, however old.
    for (const StoreFileCase& f : kStoreFiles) {
        const std::string name = f.name;
        if (name.find("261101") != std::string::npos || name.find("261110") != std::string::npos) {
            EXPECT_TRUE(drive.storeHas(name)) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    StoreRetention, RetentionGuards,
    ::testing::Values(GuardCase{"no date file", nullptr, 10, 0},
                      GuardCase{"five lines", "261101\r\n261110\r\n261101\r\n261110\r\n261101\r\n", 10, 0},
                      GuardCase{"setting off", "261101\r\n261110\r\n261101\r\n261110\r\n261101\r\n261101\r\n", 0, 0},
                      GuardCase{"one day kept", "261101\r\n261110\r\n261101\r\n261110\r\n261101\r\n261101\r\n", 1, 12}),
    fixtures::rowLabel<GuardCase>);

TEST_F(StoreRetention, AReadOnlyFileStaysWithoutEndingTheRun) {
    drive.setReadOnly("WINDOWS/TORUMEK/261105.LST");
    const RunResult result = remove(10);
    EXPECT_TRUE(drive.storeHas("261105.LST"));
    EXPECT_FALSE(drive.storeHas("W261105.INI"));
    EXPECT_FALSE(result.failure);
}

}  // namespace
}  // namespace torumek
