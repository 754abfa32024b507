// A registry base that cannot be read ends a --check early: status 3 and
// one line naming the base, where a base taken as empty would report every
// value of the registry as added.
#include <gtest/gtest.h>

#include <cerrno>

#include <string>
#include <utility>

#include "app/cli/exit_status.h"
#include "app/cli/locale_text.h"
#include "app/cli/run_report.h"
#include "support/faulty_file_system.h"
#include "support/table_rows.h"
#include "support/temp_prefix.h"
#include "watch/change_check.h"

namespace torumek {
namespace {

using fixtures::FaultyFileSystem;
using fixtures::TempPrefix;
using fixtures::wineRegistry;

const char* const kStoreDir = "drive_c/windows/torumek/";

// The prefix's registry as the bases of an earlier day, as in a store in use.
void keepBasesOfAnEarlierDay(TempPrefix& p) {
    for (const auto& [live, base] : {std::pair{"system.reg", "RS261201.REG"}, std::pair{"user.reg", "RU261201.REG"},
                                     std::pair{"userdef.reg", "RD261201.REG"}})
        p.write(std::string(kStoreDir) + base, p.read(live));
}

// A value the bases do not hold.
void changeTheRegistry(TempPrefix& p) {
    p.write("system.reg", wineRegistry("REGISTRY\\\\Machine", "[Software\\\\Vendor] 1797740845\n\"Path\"=\"x\"\n"));
}

// A check of the prefix through the fault-injecting file system.
RunResult checkThrough(FaultyFileSystem& faulty, TempPrefix& p) {
    Platform platform{faulty, p.clock(), p.platform().programs};
    return ChangeCheck(p.ui(), platform, CheckMode::OnDemand);
}

TEST(RegistryBaseFault, AnUnreadableBaseEndsTheCheckNamingItAndTheNextCheckReportsTheChange) {
    TempPrefix p;
    // Bases of an earlier day; then the registry changes.
    const std::string storeDir = kStoreDir;
    keepBasesOfAnEarlierDay(p);
    changeTheRegistry(p);
    p.open();
    const std::string baseBefore = p.readStore("RS261201.REG");

    FaultyFileSystem faulty(p.fs());
    faulty.failReadsOf("RS261201.REG");
    const RunResult failed = checkThrough(faulty, p);
    ASSERT_TRUE(faulty.fired());
    EXPECT_EQ(exitStatusFor(failed), kExitEndedEarly);
    ASSERT_TRUE(failed.failure);
    const std::string line = failureLine(*failed.failure, p.fs(), LocaleText("UTF-8"));
    EXPECT_EQ(line.rfind("torumek: ", 0), 0u) << line;
    EXPECT_NE(line.find(p.host(storeDir + "RS261201.REG")), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    EXPECT_FALSE(p.storeHas("R261220.CHK"));
    EXPECT_FALSE(p.storeHas("RS261220.REG"));
    EXPECT_EQ(p.readStore("RS261201.REG"), baseBefore);

    const RunResult next = ChangeCheck(p.ui(), p.platform(), CheckMode::OnDemand);
    EXPECT_EQ(exitStatusFor(next), kExitChanged);
    EXPECT_NE(p.readStore("R261220.CHK").find("\"Path\"=\"x\""), std::string::npos);
}

// The line names why the base could not be read, in the system's words.
// (A base over the size limit never gets this far: the next one is taken.)
struct BaseFaultCase {
    const char* label;
    int error;          // errno of the injected read error
    const char* words;  // the line's end
};

void PrintTo(const BaseFaultCase& c, std::ostream* os) { *os << c.label; }

class RegistryBaseReason : public ::testing::TestWithParam<BaseFaultCase> {};

TEST_P(RegistryBaseReason, IsNamed) {
    const BaseFaultCase& c = GetParam();
    TempPrefix p;
    const std::string storeDir = kStoreDir;
    keepBasesOfAnEarlierDay(p);
    changeTheRegistry(p);
    p.open();

    FaultyFileSystem faulty(p.fs());
    faulty.failReadsOf("RS261201.REG", FsError(FsStatus::Failed, c.error, "reading", HostPath()));
    const RunResult failed = checkThrough(faulty, p);
    EXPECT_EQ(exitStatusFor(failed), kExitEndedEarly);
    ASSERT_TRUE(failed.failure);
    const std::string line = failureLine(*failed.failure, p.fs(), LocaleText("UTF-8"));
    EXPECT_EQ(line, "torumek: reading the registry base: " + p.host(storeDir + "RS261201.REG") + ": " + c.words + "\n");
}

// The user's ignore list that is there but cannot be read is no missing
// list: the check ends, naming it, rather than report what it leaves out.
TEST(RegistryIgnoreListFault, AnUnreadableListEndsTheCheckNamingIt) {
    TempPrefix p;
    const std::string storeDir = kStoreDir;
    keepBasesOfAnEarlierDay(p);
    p.write(storeDir + "REGSKIP.TXT", "HKLM\\Software\\Vendor\r\n");
    p.open();

    FaultyFileSystem faulty(p.fs());
    faulty.failReadsOf("REGSKIP.TXT", FsError(FsStatus::Failed, EIO, "reading", HostPath()));
    const RunResult failed = checkThrough(faulty, p);
    ASSERT_TRUE(faulty.fired());
    EXPECT_EQ(exitStatusFor(failed), kExitEndedEarly);
    ASSERT_TRUE(failed.failure);
    EXPECT_EQ(
        failureLine(*failed.failure, p.fs(), LocaleText("UTF-8")),
        "torumek: reading the registry ignore list: " + p.host(storeDir + "REGSKIP.TXT") + ": Input/output error\n");
}

// The check file, the undo file and the new base share one flush of the
// store; when it fails, none is told as written, and the next check reports
// the change again.
TEST(RegistryStoreFlushFault, AFailedFlushEndsTheCheckWithNoCheckFileTold) {
    TempPrefix p;
    const std::string storeDir = kStoreDir;
    keepBasesOfAnEarlierDay(p);
    changeTheRegistry(p);
    p.open();

    FaultyFileSystem faulty(p.fs());
    faulty.failDirectoryFlushes(FsError(FsStatus::Failed, EIO, "flushing", HostPath(p.host(storeDir))));
    const RunResult failed = checkThrough(faulty, p);
    ASSERT_TRUE(faulty.fired());
    EXPECT_EQ(exitStatusFor(failed), kExitEndedEarly);
    ASSERT_TRUE(failed.failure);
    EXPECT_EQ(failureLine(*failed.failure, p.fs(), LocaleText("UTF-8")),
              "torumek: writing the check file: " + p.host(storeDir + "R261220.CHK") + ": Input/output error\n");
    EXPECT_TRUE(failed.checkFiles.empty());
    EXPECT_TRUE(failed.registryCheckFile.empty());
    EXPECT_TRUE(failed.registryUndoFile.empty());

    const RunResult next = ChangeCheck(p.ui(), p.platform(), CheckMode::OnDemand);
    EXPECT_EQ(exitStatusFor(next), kExitChanged);
    EXPECT_FALSE(next.registryCheckFile.empty());
    EXPECT_NE(p.readStore("R261220.CHK").find("\"Path\"=\"x\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Reasons, RegistryBaseReason,
                         ::testing::Values(BaseFaultCase{"read error", EIO, "Input/output error"},
                                           BaseFaultCase{"no memory", ENOMEM, "Cannot allocate memory"},
                                           BaseFaultCase{"denied", EACCES, "Permission denied"}),
                         fixtures::rowLabel<BaseFaultCase>);

}  // namespace
}  // namespace torumek
