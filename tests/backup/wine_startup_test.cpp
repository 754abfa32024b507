/*
 * Runs the start-up backups on a temporary Wine prefix, where system.reg, user.reg and userdef.reg
 * are watched in place of REG.DAT. Two runs fill the store with plain copies, and a later run
 * compares the live files with them and makes dated copies of those that changed. The tests
 * therefore repeat runs on one prefix and change files only in between.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "backup/startup_backups.h"
#include "support/temp_prefix.h"

namespace torumek {
namespace {

using fixtures::TempPrefix;

constexpr std::time_t kT0 = 1796000000;
constexpr std::time_t kLater = kT0 + 3600;

// A prefix whose three registry files and whose DOS files in drive_c have
// known times, opened as its drive.
struct StartupPrefix : TempPrefix {
    // Only the DOS files are written here; the registry files come with the base fixture. The
    // drive is opened last, when files and times are in place.
    StartupPrefix() {
        write("drive_c/AUTOEXEC.BAT", "SET WINEDEBUG=-all\r\n");
        write("drive_c/CONFIG.SYS", "FILES=30\r\n");
        for (const char* f : {"system.reg", "user.reg", "userdef.reg", "drive_c/AUTOEXEC.BAT", "drive_c/CONFIG.SYS"})
            setMtime(f, kT0);
        open();
    }
    RunResult start() { return runStartupBackups(platform()); }
    std::vector<Bytes> store() {
        auto v = fs().list("C:\\WINDOWS\\TORUMEK\\*.*");
        // Sorted so that the expectations do not depend on the order in which the directory is
        // listed.
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST(WineStartupBackups, TheRegistryFilesGetStoreCopiesAndNoDatedCopiesWhileUnchanged) {
    StartupPrefix p;
    p.start();  // the store copies of AUTOEXEC.BAT and CONFIG.SYS; the rest waits
    p.start();
    const RunResult third = p.start();
    EXPECT_EQ(p.store(), (std::vector<Bytes>{"AUTOEXEC.BAT", "CONFIG.SYS", "SYSTEM.REG", "USER.REG", "USERDEF.REG"}));
    EXPECT_TRUE(third.datedCopies.empty());
    EXPECT_FALSE(third.failure);
    // The store name is upper case while the prefix uses lower case, but the content is the same.
    EXPECT_EQ(p.readStore("USERDEF.REG"), p.read("userdef.reg"));
}

TEST(WineStartupBackups, AChangedRegistryFileAndDosFilesGetDatedCopiesWithoutRegDat) {
    StartupPrefix p;
    p.start();
    p.start();
    p.write("user.reg", p.read("user.reg") + "\n[Software\\\\New] 1\n");
    p.setMtime("user.reg", kLater);
    p.write("drive_c/AUTOEXEC.BAT", "SET PATH=C:\\windows\r\n");
    p.setMtime("drive_c/AUTOEXEC.BAT", kLater);
    // No time is set here: the write itself renews it, and the size goes from 10 to 21 bytes.
    p.write("drive_c/CONFIG.SYS", "FILES=40\r\nBUFFERS=9\r\n");
    const RunResult r = p.start();
    // Registry copies come before those of the DOS files.
    EXPECT_EQ(r.datedCopies, (std::vector<Bytes>{"C:\\WINDOWS\\TORUMEK\\261220.RGU", "C:\\WINDOWS\\TORUMEK\\261220.AUT",
                                                 "C:\\WINDOWS\\TORUMEK\\261220.CON"}));
    EXPECT_EQ(p.readStore("261220.RGU"), p.read("user.reg"));
    // Besides the dated copy, the plain store copy is brought up to the new content, ready for the
    // next comparison.
    EXPECT_EQ(p.readStore("USER.REG"), p.read("user.reg"));
    EXPECT_FALSE(p.storeHas("261220.RGS"));
    EXPECT_EQ(p.readStore("261220.AUT"), "SET PATH=C:\\windows\r\n");
}

TEST(WineStartupBackups, APrefixWithoutDosFilesStillWatchesItsRegistry) {
    TempPrefix p;
    p.open();
    runStartupBackups(p.platform());
    p.setMtime("system.reg", kLater);
    const RunResult r = runStartupBackups(p.platform());
    EXPECT_FALSE(r.failure);
    EXPECT_TRUE(p.storeHas("SYSTEM.REG"));
    // SYSTEM.REG is in the store by now, so moving the time on by 60 seconds is a change against
    // it, though the content stays the same.
    p.setMtime("system.reg", kLater + 60);
    EXPECT_EQ(runStartupBackups(p.platform()).datedCopies, std::vector<Bytes>{"C:\\WINDOWS\\TORUMEK\\261220.RGS"});
}

}  // namespace
}  // namespace torumek
