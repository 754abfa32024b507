// On a Wine prefix WINDOWS\SYSTEM stands for system32 until syswow64 holds
// files, and for syswow64 after. The file lists must not follow that switch:
// "SYSTEM\" keeps the folder of the store's first list, and syswow64 beside a
// system32 is watched as "SYSWOW64\".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "support/store_checks.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "support/temp_prefix.h"
#include "watch/change_check.h"
#include "watch/system_folders.h"

namespace torumek {
namespace {

using fixtures::splitCrlf;
using fixtures::TempPrefix;

constexpr std::time_t kTime = 1793000000;

struct SwitchCase {
    const char* label;
    std::function<void(TempPrefix&)> before;  // the prefix of the first run, besides system32\kernel32.dll
    std::function<void(TempPrefix&)> change;  // what happens before the second run, a day later
    std::string record;                       // what the store's record holds after the first run
    std::vector<std::string> report;          // the names of the file list's check file, sorted by name
    bool noted;                               // the report says SYSTEM\ no longer is the prefix's own choice
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.label; }

void writeFile(TempPrefix& p, const std::string& rel) {
    p.write(rel, "MZ");
    p.setMtime(rel, kTime);
}

// "追加 =SYSTEM\NEW.DLL" for the line "追加 =SYSTEM\NEW.DLL      2026/…".
std::vector<std::string> reportedNames(const std::string& checkFile) {
    std::vector<std::string> names;
    const std::vector<std::string> lines = splitCrlf(checkFile);
    for (std::size_t i = 1; i < lines.size(); ++i) names.push_back(lines[i].substr(0, lines[i].find(' ', 8)));
    std::sort(names.begin(), names.end());
    return names;
}

class SystemFolderSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SystemFolderSwitch, ListsKeepTheFolderOfTheFirstList) {
    const SwitchCase& c = GetParam();
    TempPrefix p;
    p.setMtime("drive_c/windows/system32/kernel32.dll", kTime);
    if (c.before) c.before(p);
    p.clock().set(LocalDate{2026, 12, 1});
    p.open();
    ASSERT_FALSE(ChangeCheck(p.ui(), p.platform(), CheckMode::OnDemand).failure);
    EXPECT_EQ(p.readStore(kSystemFolderRecord), c.record + "\r\n");

    c.change(p);
    p.clock().set(LocalDate{2026, 12, 2});
    p.open();  // a new run chooses the prefix's system directory anew
    const RunResult result = ChangeCheck(p.ui(), p.platform(), CheckMode::OnDemand);
    ASSERT_FALSE(result.failure) << result.failure->step;
    EXPECT_EQ(reportedNames(p.readStore("L261202.chk")), c.report);
    const bool noted = std::any_of(result.notes.begin(), result.notes.end(),
                                   [](const std::string& n) { return n.rfind("file lists: SYSTEM\\", 0) == 0; });
    EXPECT_EQ(noted, c.noted);
    EXPECT_EQ(p.readStore(kSystemFolderRecord), c.record + "\r\n");
}

const SwitchCase kSwitches[] = {
    // A 64-bit installer drops 32-bit files into syswow64, and one into system32.
    {"syswow64_gains_files",
     [](TempPrefix& p) { p.mkdir("drive_c/windows/syswow64"); },
     [](TempPrefix& p) {
         writeFile(p, "drive_c/windows/syswow64/msvcr.dll");
         writeFile(p, "drive_c/windows/system32/tmapp64.dll");
     },
     "SYSTEM32",
     {sj("追加 =") + "SYSTEM\\tmapp64.dll", sj("追加 =") + "SYSWOW64\\msvcr.dll"},
     true},
    {"syswow64_made_with_files",
     nullptr,
     [](TempPrefix& p) { writeFile(p, "drive_c/windows/syswow64/msvcr.dll"); },
     "SYSTEM32",
     {sj("追加 =") + "SYSWOW64\\msvcr.dll"},
     true},
    // The switch the other way: the emptied syswow64 stays what SYSTEM\ means.
    {"syswow64_emptied",
     [](TempPrefix& p) { writeFile(p, "drive_c/windows/syswow64/old32.dll"); },
     [](TempPrefix& p) { std::filesystem::remove(p.host("drive_c/windows/syswow64/old32.dll")); },
     "SYSWOW64",
     {sj("削除 =") + "SYSTEM\\old32.dll"},
     true},
    {"syswow64_in_use_throughout",
     [](TempPrefix& p) { writeFile(p, "drive_c/windows/syswow64/old32.dll"); },
     [](TempPrefix& p) { writeFile(p, "drive_c/windows/syswow64/new32.dll"); },
     "SYSWOW64",
     {sj("追加 =") + "SYSTEM\\new32.dll"},
     false},
};

INSTANTIATE_TEST_SUITE_P(Prefixes, SystemFolderSwitch, ::testing::ValuesIn(kSwitches), fixtures::rowLabel<SwitchCase>);

// A record that is there but says nothing usable ends the run: guessing a
// folder could compare two folders' lists again.
struct BadRecordCase {
    const char* label;
    std::function<void(TempPrefix&)> spoil;
    const char* step;
    const char* reason;
};

void PrintTo(const BadRecordCase& c, std::ostream* os) { *os << c.label; }

class BadSystemFolderRecord : public ::testing::TestWithParam<BadRecordCase> {};

TEST_P(BadSystemFolderRecord, EndsTheRunNamingIt) {
    const BadRecordCase& c = GetParam();
    TempPrefix p;
    p.open();
    ASSERT_FALSE(ChangeCheck(p.ui(), p.platform(), CheckMode::OnDemand).failure);
    c.spoil(p);
    const RunResult result = ChangeCheck(p.ui(), p.platform(), CheckMode::OnDemand);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->step, c.step);
    EXPECT_EQ(result.failure->path, Bytes("C:\\WINDOWS\\TORUMEK\\") + kSystemFolderRecord);
    EXPECT_EQ(result.failure->reason, c.reason);
    EXPECT_FALSE(p.storeHas("L261220.chk"));
}

const BadRecordCase kBadRecords[] = {
    {"another_folder",
     [](TempPrefix& p) { p.write(std::string("drive_c/windows/torumek/") + kSystemFolderRecord, "SYSTEM\r\n"); },
     "reading the system folder record", "names neither SYSTEM32 nor SYSWOW64"},
    {"a_folder",
     [](TempPrefix& p) {
         std::filesystem::remove(p.host(std::string("drive_c/windows/torumek/") + kSystemFolderRecord));
         p.mkdir(std::string("drive_c/windows/torumek/") + kSystemFolderRecord);
     },
     "reading the system folder record", "not a regular file"},
};

INSTANTIATE_TEST_SUITE_P(Records, BadSystemFolderRecord, ::testing::ValuesIn(kBadRecords),
                         fixtures::rowLabel<BadRecordCase>);

// A DOS drive keeps its lists as they were: no record, SYSTEM\ is SYSTEM.
TEST(SystemFolders, ADosDriveHasNoRecord) {
    fixtures::TempDrive drive;
    drive.write("WINDOWS/WIN.INI", "[windows]\r\n");
    drive.write("WINDOWS/SYSTEM.INI", "[boot]\r\n");
    drive.write("WINDOWS/SYSTEM/VGA.DRV", "MZ");
    ChangeCheck(drive.ui(), drive.platform(), CheckMode::OnDemand);
    EXPECT_FALSE(drive.storeHas(kSystemFolderRecord));
    EXPECT_NE(drive.readStore("261220.LST").find("SYSTEM\\VGA.DRV"), std::string::npos);
}

}  // namespace
}  // namespace torumek
