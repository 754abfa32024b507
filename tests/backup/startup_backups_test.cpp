/*
 * Tests the backups made at start-up on a temporary drive with its own clock. StartupDrive sets up
 * the live files with fixed times, a test changes or removes some of them between calls of
 * start(), and the names, texts and times in the store show what was copied. Most of the tests
 * need two starts before the change, because the store copy of REG.DAT is not made by the first
 * one. Dated copies are named after the drive's date, 261220 unless a test sets the clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "backup/startup_backups.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

using namespace torumek;
using torumek::fixtures::TempDrive;

namespace {

constexpr std::time_t kDay = 86400;
constexpr std::time_t kT0 = 1796000000;  // some day in 2026

// A drive with the three live files, each with its own time.
struct StartupDrive : TempDrive {
    // The times are set after the writes, which would otherwise leave the real time of the test
    // run on the files and make the comparisons by time depend on it.
    StartupDrive() {
        write("AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\WINDOWS;C:\\DOS\r\n");
        write("CONFIG.SYS", "FILES=30\r\nBUFFERS=20\r\n");
        write("WINDOWS/reg.dat", "SHCC3.10 registration data");
        setMtime("AUTOEXEC.BAT", kT0);
        setMtime("CONFIG.SYS", kT0);
        setMtime("WINDOWS/reg.dat", kT0);
    }
    void start() { runStartupBackups(platform()); }
    // Every path below the root with its content, to prove nothing changed.
    std::vector<std::string> tree() {
        std::vector<std::string> out;
        // read() takes a path relative to the root, so the root and the slash after it are cut
        // off. A directory is entered as "/", so one that appears or vanishes shows too.
        for (auto& e : std::filesystem::recursive_directory_iterator(root()))
            out.push_back(e.path().string() + "=" +
                          (e.is_regular_file() ? read(e.path().string().substr(root().size() + 1)) : "/"));
        // The order of a directory iterator is unspecified; sorted, two trees can be compared
        // directly.
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<Bytes> store() {
        auto v = fs().list("C:\\WINDOWS\\TORUMEK\\*.*");
        std::sort(v.begin(), v.end());
        return v;
    }
};

}  // namespace

TEST(StartupBackups, FirstStartMakesTheTwoStoreCopiesOnly) {
    StartupDrive d;
    d.start();
    EXPECT_EQ(d.store(), (std::vector<Bytes>{"AUTOEXEC.BAT", "CONFIG.SYS"}));
    // The next start makes the REG.DAT copy and no dated copies.
    d.start();
    EXPECT_EQ(d.store(), (std::vector<Bytes>{"AUTOEXEC.BAT", "CONFIG.SYS", "REG.DAT"}));
    // The copy carries the live file's time and not the time of copying, which lets a later start
    // see by the time that nothing changed.
    EXPECT_EQ(d.mtime("WINDOWS/TORUMEK/REG.DAT"), kT0);
    // And an unchanged REG.DAT is not copied again at later starts.
    d.start();
    EXPECT_EQ(d.store(), (std::vector<Bytes>{"AUTOEXEC.BAT", "CONFIG.SYS", "REG.DAT"}));
}

// One change to a live file and the dated copies the next start must make of it; an empty list
// means none.
struct ChangeCase {
    const char* label;
    void (*change)(StartupDrive&);
    std::vector<Bytes> dated;
};

// GoogleTest finds this by its name and prints the label for a failing row instead of the bytes of
// the struct.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.label; }

class StartupChanges : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(StartupChanges, MakeDatedCopiesByEachFilesRule) {
    const ChangeCase& c = GetParam();
    StartupDrive d;
    // Two starts put all three store copies in place, so the third sees nothing but the change of
    // this row.
    d.start();
    d.start();
    c.change(d);
    d.start();
    std::vector<Bytes> dated;
    for (const auto& n : d.store())
        if (n.rfind("261220", 0) == 0) dated.push_back(n);
    EXPECT_EQ(dated, c.dated);
}

// The rows show that the rules differ: a new time is enough for AUTOEXEC.BAT and REG.DAT, while
// CONFIG.SYS goes by its length.
INSTANTIATE_TEST_SUITE_P(
    StartupBackups, StartupChanges,
    ::testing::Values(
        ChangeCase{
            "AUTOEXEC.BAT time", [](StartupDrive& d) { d.setMtime("AUTOEXEC.BAT", kT0 + kDay); }, {"261220.AUT"}},
        ChangeCase{"CONFIG.SYS same length",
                   [](StartupDrive& d) {
                       // Both texts are 22 bytes long (10 and 12 with their line ends), so even a
                       // time one day later makes no dated copy. The next row adds the 10 bytes of
                       // a third line and gets one.
                       d.write("CONFIG.SYS", "FILES=40\r\nBUFFERS=20\r\n");
                       d.setMtime("CONFIG.SYS", kT0 + kDay);
                   },
                   {}},
        ChangeCase{"CONFIG.SYS longer",
                   [](StartupDrive& d) { d.write("CONFIG.SYS", "FILES=30\r\nBUFFERS=20\r\nDOS=HIGH\r\n"); },
                   {"261220.CON"}},
        ChangeCase{"REG.DAT time", [](StartupDrive& d) { d.setMtime("WINDOWS/reg.dat", kT0 + 60); }, {"261220.reg"}},
        ChangeCase{"REG.DAT emptied", [](StartupDrive& d) { d.write("WINDOWS/reg.dat", ""); }, {"261220.reg"}}),
    torumek::fixtures::rowLabel<ChangeCase>);

TEST(StartupBackups, SameLengthConfigEditKeepsTheOldStoreCopy) {
    StartupDrive d;
    d.start();
    d.start();
    d.write("CONFIG.SYS", "FILES=40\r\nBUFFERS=20\r\n");
    d.start();
    // The store copy stays behind as well: it still says FILES=30 although the live file says
    // FILES=40.
    EXPECT_EQ(d.readStore("CONFIG.SYS"), "FILES=30\r\nBUFFERS=20\r\n");
}

TEST(StartupBackups, TwoChangesOnOneDayKeepTheLaterVersion) {
    StartupDrive d;
    d.start();
    d.start();
    d.write("AUTOEXEC.BAT", "first edit\r\n");
    // The explicit times, 100 seconds apart, make each edit differ from the store copy however
    // fast the test runs.
    d.setMtime("AUTOEXEC.BAT", kT0 + 100);
    d.start();
    d.write("AUTOEXEC.BAT", "second edit\r\n");
    d.setMtime("AUTOEXEC.BAT", kT0 + 200);
    d.start();
    // Both edits go to the same dated name, so the second replaces the first. The dated copy holds
    // the changed text, not the one from before the change.
    EXPECT_EQ(d.readStore("261220.AUT"), "second edit\r\n");
    EXPECT_EQ(d.readStore("AUTOEXEC.BAT"), "second edit\r\n");
    EXPECT_EQ(d.mtime("WINDOWS/TORUMEK/AUTOEXEC.BAT"), kT0 + 200);
    // A new day gets its own dated copy.
    d.clock().set({2026, 12, 21});
    d.write("AUTOEXEC.BAT", "third\r\n");
    d.setMtime("AUTOEXEC.BAT", kT0 + 300);
    d.start();
    EXPECT_EQ(d.readStore("261221.AUT"), "third\r\n");
    EXPECT_EQ(d.readStore("261220.AUT"), "second edit\r\n");
}

TEST(StartupBackups, MissingLiveFilesStopWhereTheRulesSay) {
    {
        // No REG.DAT: AUTOEXEC.BAT and CONFIG.SYS are not looked at.
        StartupDrive d;
        // After a single start the store has no REG.DAT yet, so the check below also shows that
        // the second start made none.
        d.start();
        d.remove("WINDOWS/reg.dat");
        d.setMtime("AUTOEXEC.BAT", kT0 + kDay);
        d.start();
        EXPECT_FALSE(d.storeHas("261220.AUT"));
        EXPECT_FALSE(d.storeHas("REG.DAT"));
    }
    {
        // No live AUTOEXEC.BAT: CONFIG.SYS is not compared this time.
        StartupDrive d;
        d.start();
        d.start();
        d.remove("AUTOEXEC.BAT");
        d.write("CONFIG.SYS", "much longer than before\r\n");
        d.start();
        EXPECT_FALSE(d.storeHas("261220.CON"));
    }
    {
        // No AUTOEXEC.BAT at all, live or stored: CONFIG.SYS is still compared.
        StartupDrive d;
        // Removed before the first start, so the store never gets a copy; in the case above it had
        // one, and there CONFIG.SYS was passed over.
        d.remove("AUTOEXEC.BAT");
        d.start();
        d.start();
        d.write("CONFIG.SYS", "much longer than before\r\n");
        EXPECT_FALSE(runStartupBackups(d.platform()).failure);
        EXPECT_EQ(d.readStore("261220.CON"), "much longer than before\r\n");
        EXPECT_FALSE(d.storeHas("AUTOEXEC.BAT"));
    }
    {
        // A Wine prefix: no AUTOEXEC.BAT or CONFIG.SYS, REG.DAT is still kept.
        StartupDrive d;
        d.remove("AUTOEXEC.BAT");
        d.remove("CONFIG.SYS");
        // One start is enough for the REG.DAT copy here, unlike on a drive that has the other two
        // files.
        d.start();
        EXPECT_TRUE(d.storeHas("REG.DAT"));
        d.setMtime("WINDOWS/reg.dat", kT0 + 5);
        d.start();
        EXPECT_TRUE(d.storeHas("261220.reg"));
    }
}

TEST(StartupBackups, BrokenStoreWritesNothingOutside) {
    StartupDrive d;
    // A plain file in place of the store folder makes every path below it impossible to create.
    d.remove("WINDOWS/TORUMEK");
    d.write("WINDOWS/TORUMEK", "a file, not a directory");
    // Taken after the store is broken, so that whatever the starts add, change or remove anywhere
    // on the drive shows as a difference.
    auto before = d.tree();
    d.start();
    d.start();
    EXPECT_EQ(d.read("WINDOWS/TORUMEK"), "a file, not a directory");
    EXPECT_EQ(d.tree(), before);
}

TEST(StartupBackups, ReadOnlyStoreCopyEndsWithoutLoopingOrLoss) {
    StartupDrive d;
    d.start();
    d.start();
    // The new time calls for a fresh copy, and the read-only store copy stands in its way.
    d.setReadOnly("WINDOWS/TORUMEK/REG.DAT");
    d.setMtime("WINDOWS/reg.dat", kT0 + 60);
    d.start();  // must return
    EXPECT_EQ(d.readStore("REG.DAT"), "SHCC3.10 registration data");
    // The failure ends the backups before AUTOEXEC.BAT is compared.
    EXPECT_FALSE(d.storeHas("261220.AUT"));
}

TEST(StartupBackups, UnreadableLiveFileIsAFailureNotACrash) {
    StartupDrive d;
    d.start();
    d.start();
    d.remove("WINDOWS/reg.dat");
    d.mkdir("WINDOWS/reg.dat");  // opens as no file at all
    // AUTOEXEC.BAT would get a dated copy for this time, so its absence below shows that the run
    // ended at REG.DAT.
    d.setMtime("AUTOEXEC.BAT", kT0 + kDay);
    d.start();
    EXPECT_FALSE(d.storeHas("261220.reg"));
    EXPECT_FALSE(d.storeHas("261220.AUT"));
}
