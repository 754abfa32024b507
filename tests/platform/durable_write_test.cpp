// While a file is rewritten, its temporary file beside it is readable by no
// one but us when the file it replaces had a mode of its own, and has what
// any new file gets (the umask applied by the kernel) when it is new.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/durable_write.h"
#include "platform/host_file_system.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

using namespace torumek;
using torumek::fixtures::TempDrive;

namespace {

std::vector<std::string> temporaryFiles(const std::string& dir) {
    std::vector<std::string> found;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return found;
    while (const dirent* e = ::readdir(d))
        if (std::string(e->d_name).rfind(kTemporaryPrefix, 0) == 0) found.push_back(dir + "/" + e->d_name);
    ::closedir(d);
    return found;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

struct TemporaryModeCase {
    const char* label;
    int replaced;   // mode of the file rewritten, -1 for a new file
    bool private_;  // the temporary is 0600 (else 0666 less the umask)
};

void PrintTo(const TemporaryModeCase& c, std::ostream* os) { *os << c.label; }

class TemporaryMode : public ::testing::TestWithParam<TemporaryModeCase> {};

TEST_P(TemporaryMode, IsNoMoreOpenThanTheFileItBecomes) {
    const TemporaryModeCase& c = GetParam();
    TempDrive d;
    if (c.replaced >= 0) {
        d.writeStore("LIST.TXT", "old\r\n");
        ASSERT_EQ(::chmod(d.host("WINDOWS/TORUMEK/LIST.TXT").c_str(), static_cast<mode_t>(c.replaced)), 0);
    }
    FsError opened;
    auto out = d.fs().openWrite("C:\\WINDOWS\\TORUMEK\\LIST.TXT", &opened);
    ASSERT_TRUE(out) << static_cast<int>(opened.status) << " " << opened.error;
    ASSERT_TRUE(out->writeLine("new"));
    const std::vector<std::string> temps = temporaryFiles(d.host("WINDOWS/TORUMEK"));
    ASSERT_EQ(temps.size(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(temps[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.private_ ? 0600u : (0666u & ~currentUmask()));
    ASSERT_EQ(out->commit(), FsStatus::Ok);
    EXPECT_EQ(temporaryFiles(d.host("WINDOWS/TORUMEK")), std::vector<std::string>{});
    ASSERT_EQ(::stat(d.host("WINDOWS/TORUMEK/LIST.TXT").c_str(), &st), 0);
    const mode_t expected = c.replaced >= 0 ? static_cast<mode_t>(c.replaced) : (0666u & ~currentUmask());
    EXPECT_EQ(st.st_mode & 0777, expected);
}

INSTANTIATE_TEST_SUITE_P(Rewrites, TemporaryMode,
                         ::testing::Values(TemporaryModeCase{"new file", -1, false},
                                           TemporaryModeCase{"private file", 0600, true},
                                           TemporaryModeCase{"group readable file", 0640, true},
                                           TemporaryModeCase{"world readable file", 0644, true}),
                         torumek::fixtures::rowLabel<TemporaryModeCase>);

}  // namespace
