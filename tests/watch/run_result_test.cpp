// What a change check run hands back to the command line: the check files
// it wrote, the bases it made and where it ended early.
#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <string>

#include "platform/cp932.h"
#include "support/faulty_file_system.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "watch/change_check.h"

namespace torumek {
namespace {

using fixtures::crlf;
using fixtures::TempDrive;

// One row of the table: what to do to the drive between two runs, and what the second run must
// then return. Empty strings and lists are expectations too, meaning that nothing of the kind may
// be reported.
struct RunCase {
    const char* name;
    std::function<void(TempDrive&)> prepare;  // after a first run on the 1st; today is the 20th
    int mode;
    RunResult::Outcome outcome;
    std::vector<std::string> checkFiles;  // store names, in order
    std::string basesMade;                // "" when none
    std::string failedStep;               // "" when the run went to its end
    std::string failedPath;               // DOS path of the failure
};

// One time for every live file, so that an edit of WIN.INI alone leaves
// the file list as it was, however long the runs take.
constexpr std::time_t kLiveTime = 1793000000;

void writeLive(TempDrive& d, const std::string& rel, const std::string& bytes) {
    d.write(rel, bytes);
    // Set after the write, since writing the file gives it the current time.
    d.setMtime(rel, kLiveTime);
}

// The smallest drive these runs need: both INI files that are compared, and a driver so that the
// SYSTEM directory has something to list.
void writeLiveDrive(TempDrive& d) {
    writeLive(d, "WINDOWS/WIN.INI", crlf({"[windows]", "load="}));
    writeLive(d, "WINDOWS/SYSTEM.INI", crlf({"[boot]", "shell=progman.exe"}));
    writeLive(d, "WINDOWS/SYSTEM/VGA.DRV", "MZ");
}

std::vector<std::string> storeNames(const RunResult& r) {
    std::vector<std::string> names;
    for (const WrittenCheckFile& f : r.checkFiles) names.push_back(f.path.substr(f.path.rfind('\\') + 1));
    return names;
}

class RunResultTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunResultTest, SaysWhatTheRunDid) {
    const RunCase& c = GetParam();
    TempDrive d;
    writeLiveDrive(d);
    d.clock().set(LocalDate{2026, 12, 1});
    const RunResult first = ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand);
    // These are ASSERTs because the rows build on this state: bases dated 261201 and no change
    // yet. Several rows delete or replace those bases by name.
    ASSERT_EQ(first.outcome(), RunResult::Outcome::NoChange);
    ASSERT_EQ(first.basesMade.value_or(""), "261201");
    d.clock().set(LocalDate{2026, 12, 20});
    // A row without a preparation holds an empty function, and calling that would throw.
    if (c.prepare) c.prepare(d);

    const RunResult r = ChangeCheck(d.ui(), d.platform(), c.mode);
    EXPECT_EQ(r.outcome(), c.outcome);
    EXPECT_EQ(storeNames(r), c.checkFiles);
    EXPECT_EQ(r.basesMade.value_or(""), c.basesMade);
    // The row must name a step exactly when the run failed. Stopping here on a mismatch avoids
    // comparing the fields of a failure that was not expected.
    ASSERT_EQ(r.failure.has_value(), !c.failedStep.empty());
    if (r.failure) {
        EXPECT_EQ(r.failure->step, c.failedStep);
        EXPECT_EQ(r.failure->path, c.failedPath);
        // The rows do not fix the wording of the reason, only that there is one.
        EXPECT_FALSE(r.failure->reason.empty());
    }
}

// The last three strings of a row are the bases made, the failed step and its path. They are all
// strings, so swapping two of them would still compile.
const RunCase kCases[] = {
    {"NothingChanged", nullptr, CheckMode::OnDemand, RunResult::Outcome::NoChange, {}, "", "", ""},
    {"WinIniChanged",
     [](TempDrive& d) {
         // Goes through writeLive to keep the file's time, so the file list stays equal and
         // WIN.INI's check file is the only one expected.
         writeLive(d, "WINDOWS/WIN.INI", crlf({"[windows]", "load=x.exe"}));
     },
     CheckMode::OnDemand,
     RunResult::Outcome::Changed,
     {"W261220.chk"},
     "",
     "",
     ""},
    {"FileAddedAndSystemIniChanged",
     [](TempDrive& d) {
         // Written without the fixed time, which does no harm here because the new driver alters
         // the file list anyway. The list's check file is expected before that of SYSTEM.INI.
         d.write("WINDOWS/SYSTEM/NEW.DRV", "MZ");
         d.write("WINDOWS/SYSTEM.INI", crlf({"[boot]", "shell=winfile.exe"}));
     },
     CheckMode::OnDemand,
     RunResult::Outcome::Changed,
     {"L261220.chk", "S261220.chk"},
     "",
     "",
     ""},
    {"ModeTwoLeavesTheFileListOut",
     [](TempDrive& d) { d.write("WINDOWS/SYSTEM/NEW.DRV", "MZ"); },
     CheckMode::IniOnly,
     RunResult::Outcome::NoChange,
     {},
     "",
     "",
     ""},
    // The bases are made again, and the run names the one that was gone.
    {"BaseDeletedMakesTheBasesAgain",
     [](TempDrive& d) { d.remove("WINDOWS/TORUMEK/W261201.INI"); },
     CheckMode::IniOnly,
     RunResult::Outcome::EndedEarly,
     {},
     "261220",
     "finding the comparison base",
     "C:\\WINDOWS\\TORUMEK\\W261201.INI"},
    {"IniPastCapacityComparedByKey",
     [](TempDrive& d) {
         std::string many;
         // The 1500 keys, key0 to key1499, stand before the first section, and the old contents
         // follow unchanged. The additions alone make the change, and their number must not end
         // the run early.
         for (int i = 0; i < 1500; ++i) many += "key" + std::to_string(i) + "=x\r\n";
         writeLive(d, "WINDOWS/WIN.INI", many + crlf({"[windows]", "load="}));
     },
     CheckMode::OnDemand,
     RunResult::Outcome::Changed,
     {"W261220.chk"},
     "",
     "",
     ""},
    {"FileListsPastCapacityComparedByName",
     [](TempDrive& d) {
         // Empty files are enough, as the names F0.DLL to F1499.DLL alone make the list long.
         for (int i = 0; i < 1500; ++i) d.write("WINDOWS/SYSTEM/F" + std::to_string(i) + ".DLL", "");
     },
     CheckMode::OnDemand,
     RunResult::Outcome::Changed,
     {"L261220.chk"},
     "",
     "",
     ""},
    {"BaseListThatIsAFolderNamesIt",
     [](TempDrive& d) {
         d.remove("WINDOWS/TORUMEK/261201.LST");
         // A folder under the base's name still exists but cannot be read as a file. Unlike a base
         // that is gone, it ends the run without new bases being made.
         d.mkdir("WINDOWS/TORUMEK/261201.LST");
     },
     CheckMode::OnDemand,
     RunResult::Outcome::EndedEarly,
     {},
     "",
     "opening the comparison base",
     "C:\\WINDOWS\\TORUMEK\\261201.LST"},
    {"NoLiveWinIni",
     [](TempDrive& d) { d.remove("WINDOWS/WIN.INI"); },
     CheckMode::IniOnly,
     RunResult::Outcome::EndedEarly,
     {},
     "",
     "copying WIN.INI into the store",
     "C:\\WINDOWS\\WIN.INI"},
    {"ReadOnlyDateFileAfterAChange",
     [](TempDrive& d) {
         writeLive(d, "WINDOWS/WIN.INI", crlf({"[windows]", "load=x.exe"}));
         // The date file is rewritten after the comparison, so the check file for WIN.INI already
         // exists when this fails. The result has to list it all the same, and EndedEarly takes
         // precedence over Changed.
         d.setReadOnly("WINDOWS/TORUMEK/date.dat");
     },
     CheckMode::IniOnly,
     RunResult::Outcome::EndedEarly,
     {"W261220.chk"},
     "",
     "rewriting the date file",
     "C:\\windows\\torumek\\date.dat"},
    // A DOS attribute that cannot be read ends the run naming the file,
    // rather than listing a hidden file as an added one.
    {"AttributeReadFailsWithEio",
     [](TempDrive& d) {
         d.write("WINDOWS/SYSTEM/HIDDEN.DRV", "MZ");
         // Set after the first run, which must still be able to read the directory. The failure is
         // tied to this one file, and its full path is what the run has to name.
         d.fs().setDosAttributeReader(fixtures::failingAttributeRead("HIDDEN.DRV", EIO));
     },
     CheckMode::OnDemand,
     RunResult::Outcome::EndedEarly,
     {},
     "",
     "reading the directory",
     "C:\\WINDOWS\\SYSTEM\\HIDDEN.DRV"},
    {"AttributeReadFailsWithErange",
     [](TempDrive& d) {
         // Differs from the row before in the error number and in the directory, WINDOWS itself
         // instead of SYSTEM; both have to end the same way.
         d.write("WINDOWS/HIDDEN.EXE", "MZ");
         d.fs().setDosAttributeReader(fixtures::failingAttributeRead("HIDDEN.EXE", ERANGE));
     },
     CheckMode::OnDemand,
     RunResult::Outcome::EndedEarly,
     {},
     "",
     "reading the directory",
     "C:\\WINDOWS\\HIDDEN.EXE"},
    {"ShortDateFileInModeTwo",
     [](TempDrive& d) { d.write("WINDOWS/TORUMEK/date.dat", crlf({"261201"})); },
     CheckMode::IniOnly,
     RunResult::Outcome::EndedEarly,
     {},
     "",
     "reading the date file",
     "C:\\windows\\torumek\\date.dat"},
};

INSTANTIATE_TEST_SUITE_P(Runs, RunResultTest, ::testing::ValuesIn(kCases), torumek::fixtures::rowName);

TEST(RunResultCheckFiles, NameTheFilesTheyCompare) {
    TempDrive d;
    writeLiveDrive(d);
    d.clock().set(LocalDate{2026, 12, 1});
    ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand);
    d.clock().set(LocalDate{2026, 12, 20});
    d.write("WINDOWS/SYSTEM/NEW.DRV", "MZ");
    writeLive(d, "WINDOWS/WIN.INI", crlf({"[windows]", "load=x.exe"}));
    const RunResult r = ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand);
    // Stops the test before the indexing below if either check file is absent.
    ASSERT_EQ(r.checkFiles.size(), 2u);
    EXPECT_EQ(r.checkFiles[0].base, "C:\\WINDOWS\\TORUMEK\\261201.LST");
    EXPECT_EQ(r.checkFiles[0].current, "C:\\WINDOWS\\TORUMEK\\NEW.LST");
    // The file list has no [section] headers, while WIN.INI does; the flag tells the two kinds of
    // comparison apart.
    EXPECT_FALSE(r.checkFiles[0].sectioned);
    EXPECT_EQ(r.checkFiles[1].base, "C:\\WINDOWS\\TORUMEK\\W261201.INI");
    EXPECT_EQ(r.checkFiles[1].current, "C:\\WINDOWS\\TORUMEK\\WIN.INI");
    EXPECT_TRUE(r.checkFiles[1].sectioned);
}

TEST(RunResultMerge, KeepsTheFirstFailureAndEveryFile) {
    RunResult backups;
    backups.datedCopies.push_back("C:\\WINDOWS\\TORUMEK\\261220.AUT");
    backups.fail("making the dated copy", "C:\\WINDOWS\\TORUMEK\\261220.CON", FsStatus::ReadOnly);
    RunResult check;
    check.checkFiles.push_back({"C:\\WINDOWS\\TORUMEK\\W261220.chk", "b", "c", true});
    check.fail("rewriting the date file", "C:\\windows\\torumek\\date.dat", FsStatus::Failed);
    // The appended result has a failure of its own, which must not replace the one already there,
    // as that came first. Its check files are added even so, and the dated copy already held
    // stays.
    backups.append(check);
    EXPECT_EQ(backups.outcome(), RunResult::Outcome::EndedEarly);
    EXPECT_EQ(backups.failure->step, "making the dated copy");
    // The reason is derived from the status passed to fail: FsStatus::ReadOnly becomes the text
    // "read-only".
    EXPECT_EQ(backups.failure->reason, "read-only");
    EXPECT_EQ(backups.checkFiles.size(), 1u);
    EXPECT_EQ(backups.datedCopies.size(), 1u);
}

}  // namespace
}  // namespace torumek
