// The trace reads the registry files and REGSKIP.TXT through the file
// system, so a failing disk reaches them: before the command a read error
// ends the trace; after it, the file that cannot be read is named and left
// out while the others are still compared.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/faulty_file_system.h"
#include "support/temp_prefix.h"
#include "watch/trace/trace_registry.h"

namespace torumek {
namespace {

// This is the DOS name of the file that the last test writes on the host as
// drive_c/windows/torumek/REGSKIP.TXT.
const std::string kIgnoreList = "C:\\WINDOWS\\TORUMEK\\REGSKIP.TXT";

// Each registry file holds one key with one value, so a key's name in the compared lines tells
// which file they came from. Both files are written before open() is called.
struct Prefix {
    Prefix() {
        p.write("system.reg", fixtures::wineRegistry("REGISTRY\\\\Machine", "[Software\\\\App] 1\n\"A\"=\"1\"\n"));
        p.write("user.reg", fixtures::wineRegistry("REGISTRY\\\\User", "[Environment] 1\n\"PATH\"=\"x\"\n"));
        p.open();
    }
    // What the command does: a value of each file changes.
    void change() const {
        // The whole file is written anew, with the number after the key and the value both going
        // from 1 to 2.
        p.write("system.reg", fixtures::wineRegistry("REGISTRY\\\\Machine", "[Software\\\\App] 2\n\"A\"=\"2\"\n"));
        p.write("user.reg", fixtures::wineRegistry("REGISTRY\\\\User", "[Environment] 2\n\"PATH\"=\"y\"\n"));
    }
    fixtures::TempPrefix p;
};

// True if the text occurs anywhere within one line; no lines give false.
bool mentions(const std::vector<Bytes>& lines, const std::string& text) {
    for (const Bytes& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

TEST(TraceRegistryFault, AFileUnreadAfterTheCommandIsNamedAndTheOthersStand) {
    Prefix f;
    fixtures::FaultyFileSystem faulty(f.p.fs());
    const Result<RegistryTexts, TraceStepFault> before = readRegistryTexts(faulty);
    ASSERT_TRUE(before);
    f.change();
    // The failure is set only after the first reading succeeded, so it reaches the second reading
    // alone.
    faulty.failReadsOf("user.reg", errnoError(EIO, "reading", HostPath(f.p.host("user.reg"))));
    std::vector<TraceStepFault> faults;
    const std::optional<TraceRegistryChanges> found = compareTraceRegistry(faulty, kIgnoreList, *before, faults);
    ASSERT_TRUE(found);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].step, "reading the registry file");
    EXPECT_EQ(faults[0].path, f.p.host("user.reg"));
    EXPECT_EQ(faults[0].reason, "Input/output error");
    EXPECT_EQ(faults[0].lacking, "its changes are not compared");
    // The literal stands for two backslashes, as the registry file's own text doubles them.
    EXPECT_TRUE(mentions(found->lines, "Software\\\\App"));
    // user.reg did change on disk, so a line about Environment would mean that the failed reading
    // was compared after all.
    EXPECT_FALSE(mentions(found->lines, "Environment"));
    EXPECT_FALSE(found->undo.empty());
}

TEST(TraceRegistryFault, AFileUnreadBeforeTheCommandEndsTheTrace) {
    Prefix f;
    fixtures::FaultyFileSystem faulty(f.p.fs());
    // Set before the first reading, so there are no texts to compare with and the fault comes back
    // as the error itself, not in a list of faults.
    faulty.failReadsOf("system.reg", errnoError(EIO, "reading", HostPath(f.p.host("system.reg"))));
    const Result<RegistryTexts, TraceStepFault> before = readRegistryTexts(faulty);
    ASSERT_FALSE(before);
    EXPECT_EQ(before.error().step, "reading the registry file");
    EXPECT_EQ(before.error().path, f.p.host("system.reg"));
    EXPECT_EQ(before.error().reason, "Input/output error");
}

TEST(TraceRegistryFault, AnUnreadIgnoreListComparesNothing) {
    Prefix f;
    f.p.write("drive_c/windows/torumek/REGSKIP.TXT", "[HKEY_CURRENT_USER\\Environment] \"PATH\"\r\n");
    fixtures::FaultyFileSystem faulty(f.p.fs());
    const Result<RegistryTexts, TraceStepFault> before = readRegistryTexts(faulty);
    ASSERT_TRUE(before);
    f.change();
    faulty.failReadsOf("REGSKIP.TXT", errnoError(EIO, "reading", HostPath("REGSKIP.TXT")));
    std::vector<TraceStepFault> faults;
    // Both registry files are readable and changed here, yet the result is empty: without the
    // list, the PATH change it names could not be told from one to report.
    EXPECT_FALSE(compareTraceRegistry(faulty, kIgnoreList, *before, faults));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].step, "reading the registry ignore list");
    EXPECT_EQ(faults[0].lacking, "the registry is not compared");
}

}  // namespace
}  // namespace torumek
