// A real wine64 prefix whose syswow64 starts empty: once a file lands there,
// the drive's WINDOWS\SYSTEM stands for syswow64, yet the next --check must
// still compare system32 with system32, and report the new syswow64 file by
// its own folder.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "support/temp_drive.h"
#include "wine/wine_run.h"

namespace fs = std::filesystem;

namespace torumek {
namespace {

using fixtures::Outcome;
using fixtures::readHostFile;
using fixtures::run;
using fixtures::todaysStamp;
using fixtures::writeHostFile;

class SystemFolderPrefix : public fixtures::WinePrefixSuite<SystemFolderPrefix> {
protected:
    static void SetUpTestSuite() {
        bootSuite({"wine", "wineboot", "wineserver"}, "/tmp/torumek-wow-XXXXXX",
                  "scripts/install-wine could not install it", "the system folder tests on a real prefix are skipped");
    }

    static Outcome check() {
        const std::string torumek = (fs::read_symlink("/proc/self/exe").parent_path() / "torumek").string();
        return run({torumek, "--root", prefix_, "--check"}, {});
    }

    // Copies a file in with Wine's own cmd, as an installer's copy would go.
    static void wineCopy(const std::string& name, const std::string& dosFolder) {
        writeHostFile(dir_ + "/" + name, "MZ " + name);
        std::string from = "Z:" + dir_ + "/" + name;
        for (char& c : from)
            if (c == '/') c = '\\';
        run({"wine", "cmd", "/c", "copy", from, dosFolder}, wineEnv());
        run({"wineserver", "-w"}, wineEnv());
    }
};

TEST_F(SystemFolderPrefix, SyswowGainingFilesComparesSystem32WithItself) {
    const std::string wow = prefix_ + "/drive_c/windows/syswow64";
    if (fs::exists(wow) && !fs::is_empty(wow))
        GTEST_SKIP() << "this Wine fills syswow64 at wineboot: its system folder never switches";
    const Outcome first = check();
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(readHostFile(prefix_ + "/drive_c/windows/torumek/WINESYS.DAT"), "SYSTEM32\r\n");

    wineCopy("tm32.dll", "C:\\windows\\syswow64\\");
    wineCopy("tm64.dll", "C:\\windows\\system32\\");
    ASSERT_TRUE(fs::exists(wow + "/tm32.dll"));
    ASSERT_TRUE(fs::exists(prefix_ + "/drive_c/windows/system32/tm64.dll"));

    const Outcome changed = check();
    EXPECT_EQ(changed.status, 1) << changed.output;
    const std::string list = readHostFile(prefix_ + "/drive_c/windows/torumek/L" + todaysStamp() + ".chk");
    EXPECT_NE(list.find(sj("追加 =") + "SYSTEM\\tm64.dll"), std::string::npos) << list;
    EXPECT_NE(list.find(sj("追加 =") + "SYSWOW64\\tm32.dll"), std::string::npos) << list;
    EXPECT_EQ(list.find(sj("削除 =")), std::string::npos) << list;
    EXPECT_NE(changed.output.find("file lists: SYSTEM\\ stands for system32 as in the store's first list, though the "
                                  "prefix now uses syswow64; syswow64 is listed as SYSWOW64\\\n"),
              std::string::npos)
        << changed.output;

    // The bases were today's, so the list just made is the base now: with
    // nothing done since, no change, though the folders stay switched.
    const Outcome again = check();
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("ﾃﾞｨﾚｸﾄﾘ情報の変更はありませんでした。"), std::string::npos) << again.output;
}

}  // namespace
}  // namespace torumek
