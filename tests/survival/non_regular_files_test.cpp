// What stands on the drive where a file is meant may be a FIFO, a device or
// a folder, and what stands at the store lock's name may be anything: the
// run says so in one line and ends with status 3, never hangs, and never
// goes on without the lock. Each run is killed by the harness when it does
// not end in time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "cli/program_run.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "support/temp_prefix.h"

namespace torumek {
namespace {

namespace stdfs = std::filesystem;
using fixtures::outputLines;
using fixtures::ProgramRun;
using fixtures::readHostFile;
using fixtures::runTorumek;

// Handed to runTorumek for each run below; one that takes longer comes back with timedOut set,
// which both tests treat as a hang.
constexpr std::chrono::seconds kLimit{60};

// HOME names a folder that does not exist, so the run finds nothing of the tester's own and works
// from --root alone.
ProgramRun runOn(const std::string& root, const std::string& mode) {
    return runTorumek({"--root", root, mode}, {"HOME=/nonexistent"}, ".", kLimit);
}

// The name a drive has for `name` in `dir`, in any case.
std::string onDisk(const std::string& dir, const std::string& name) {
    // Throws when `dir` is missing, so the store must have been made before this is called.
    for (const auto& e : stdfs::directory_iterator(dir)) {
        std::string found = e.path().filename().string();
        // Equal lengths keep found[i] in range in the loop below.
        if (found.size() != name.size()) continue;
        bool same = true;
        // The casts matter: tolower on a negative char is undefined, and host names may hold bytes
        // above 0x7F.
        for (std::size_t i = 0; i < name.size(); ++i)
            same = same && std::tolower(static_cast<unsigned char>(found[i])) ==
                               std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return dir + "/" + found;
    }
    // With no match the name comes back as asked for, and a plant then makes a new entry there
    // instead of replacing one.
    return dir + "/" + name;
}

// Puts a FIFO at `path`. Opening one for reading blocks until a writer comes, so a run that opens
// it without looking at its type would hang.
void makeFifo(const std::string& path) {
    // mkfifo fails on a name that is taken, so whatever stands there goes first, a folder with all
    // it holds included.
    stdfs::remove_all(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

struct NonRegularFile {
    const char* name;
    bool prefix;       // on a Wine prefix's layout rather than a DOS drive
    bool needsBases;   // a first run makes the store's files before the plant
    const char* mode;  // --check or --startup
    // Plants it below the prefix folder or the drive root; gives the host
    // path the failure line must name.
    std::function<std::string(const std::string& base)> plant;
};

// Found by gtest through the argument's type; without it a failing row would be printed as raw
// bytes.
void PrintTo(const NonRegularFile& row, std::ostream* os) { *os << row.name; }

class NonRegularFiles : public ::testing::TestWithParam<NonRegularFile> {};

// Sets up a drive or a prefix, lets a first run make the bases where the row asks for it, plants
// the odd file and then does the run under test.
TEST_P(NonRegularFiles, EndTheRunWithOneLineNamingThem) {
    const NonRegularFile& row = GetParam();
    fixtures::TempDrive drive;
    fixtures::TempPrefix prefix;
    // `base` is where the plant starts and `root` is what --root gets. They differ on a prefix,
    // where user.reg lies beside drive_c: with prefix P the run gets P/drive_c, yet the error must
    // name P/user.reg.
    std::string base = drive.root(), root = drive.root();
    if (row.prefix) {
        base = prefix.prefix();
        root = prefix.prefix() + "/drive_c";
    } else {
        drive.write("WINDOWS/WIN.INI", "[windows]\r\n");
        drive.write("WINDOWS/SYSTEM.INI", "[boot]\r\n");
        drive.write("WINDOWS/reg.dat", "SHCC3.10");
    }
    if (row.needsBases) {
        // Has to come before the plant: with the odd file already there this run would end with 3
        // and make no bases.
        const ProgramRun first = runOn(root, "--check");
        ASSERT_EQ(first.status, 0) << first.err;
    }
    const std::string named = row.plant(base);

    const ProgramRun run = runOn(root, row.mode);

    EXPECT_FALSE(run.timedOut) << "the run hung";
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    const std::vector<std::string> lines = outputLines(run.err);
    // An assertion, since lines[0] is read next. It also catches a run that reports the same file
    // twice.
    ASSERT_EQ(lines.size(), 1u) << run.err;
    // Searches within the line, so the words before the path are left open; the path and the
    // reason right after it are not.
    EXPECT_NE(lines[0].find(named + ": not a regular file"), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(OnTheDrive, NonRegularFiles,
                         ::testing::Values(NonRegularFile{"WinIniFifo", false, false, "--check",
                                                          [](const std::string& b) {
                                                              makeFifo(b + "/WINDOWS/WIN.INI");
                                                              return b + "/WINDOWS/WIN.INI";
                                                          }},
                                           NonRegularFile{"WinIniLinkedToADevice", false, true, "--check",
                                                          [](const std::string& b) {
                                                              // create_symlink does not replace an existing name,
                                                              // so the INI file goes first. /dev/zero never
                                                              // reaches an end of file: a run that followed the
                                                              // link and read to the end would not stop. The error
                                                              // must name the link, not the device.
                                                              stdfs::remove(b + "/WINDOWS/WIN.INI");
                                                              stdfs::create_symlink("/dev/zero",
                                                                                    b + "/WINDOWS/WIN.INI");
                                                              return b + "/WINDOWS/WIN.INI";
                                                          }},
                                           NonRegularFile{"DateFileFifo", false, true, "--check",
                                                          [](const std::string& b) {
                                                              // Looked up before makeFifo removes the file. The
                                                              // run may have made it as date.dat, and a FIFO under
                                                              // another case would stand beside the real file on a
                                                              // host that tells case apart.
                                                              std::string date =
                                                                  onDisk(b + "/WINDOWS/TORUMEK", "DATE.DAT");
                                                              makeFifo(date);
                                                              return date;
                                                          }},
                                           NonRegularFile{"RegDatFifoAtAStart", false, false, "--startup",
                                                          [](const std::string& b) {
                                                              // The startup rows need no bases: the FIFO is there
                                                              // before any run has made a store.
                                                              makeFifo(b + "/WINDOWS/reg.dat");
                                                              return b + "/WINDOWS/reg.dat";
                                                          }},
                                           NonRegularFile{"UserRegFifoAtAStart", true, false, "--startup",
                                                          [](const std::string& b) {
                                                              makeFifo(b + "/user.reg");
                                                              return b + "/user.reg";
                                                          }},
                                           NonRegularFile{"UserRegFifoAtACheck", true, true, "--check",
                                                          [](const std::string& b) {
                                                              makeFifo(b + "/user.reg");
                                                              return b + "/user.reg";
                                                          }}),
                         fixtures::rowName);

// Everything in the store, with its bytes and its inode.
std::map<std::string, std::pair<ino_t, std::string>> storeFiles(const std::string& store) {
    // Keyed by file name. The inode is kept beside the bytes so that a file replaced by an
    // identical one still counts as a change.
    std::map<std::string, std::pair<ino_t, std::string>> out;
    for (const auto& e : stdfs::directory_iterator(store)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        // lstat above describes a planted link itself, not its target. Contents are read for
        // regular files alone, as reading a planted FIFO would block the test.
        out[e.path().filename().string()] = {st.st_ino, S_ISREG(st.st_mode) ? readHostFile(e.path()) : ""};
    }
    return out;
}

struct PlantedLock {
    const char* name;
    // The exact end of the error line, after the lock's path and a colon.
    const char* reason;
    // Puts it at the lock's name; `outside` is a file outside the store.
    std::function<void(const std::string& lock, const std::string& outside)> plant;
};

void PrintTo(const PlantedLock& row, std::ostream* os) { *os << row.name; }

class PlantedLocks : public ::testing::TestWithParam<PlantedLock> {};

// One run makes the store, the lock's name is then taken by something else, and a second run must
// refuse it and touch nothing.
TEST_P(PlantedLocks, AreRefusedAndTheStoreIsLeftAsItWas) {
    const PlantedLock& row = GetParam();
    fixtures::TempDrive d;
    d.write("WINDOWS/WIN.INI", "[windows]\r\n");
    d.write("WINDOWS/SYSTEM.INI", "[boot]\r\n");
    const ProgramRun first = runOn(d.root(), "--check");
    ASSERT_EQ(first.status, 0) << first.err;
    // Gives the second run a change to record, so a run that went on without the lock would alter
    // the store and show up in the comparison.
    d.write("WINDOWS/WIN.INI", "[windows]\r\nload=x.exe\r\n");
    d.write("OUTSIDE.TXT", "not a lock\n");
    const std::string lock = d.host("WINDOWS/TORUMEK/.torumek.lock");
    // The plants that make a link or a folder fail when the name is taken, so it is freed first.
    stdfs::remove(lock);
    row.plant(lock, d.host("OUTSIDE.TXT"));
    // Taken after the plant, so the planted entry is part of what must stay.
    const auto before = storeFiles(d.host("WINDOWS/TORUMEK"));

    const ProgramRun run = runOn(d.root(), "--check");

    EXPECT_FALSE(run.timedOut) << "the run hung";
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    const std::vector<std::string> lines = outputLines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_EQ(lines[0], "torumek: taking the store lock: " + lock + ": " + row.reason);
    EXPECT_EQ(storeFiles(d.host("WINDOWS/TORUMEK")), before) << "a run went on without the lock";
    // For the link and the second name, anything written to the lock would land in this file.
    EXPECT_EQ(d.read("OUTSIDE.TXT"), "not a lock\n");
}

// The hard link is itself a regular file, so a check of the type alone would let it pass; its link
// count of 2 gives it away. Both names are on one temporary drive, as a hard link needs.
INSTANTIATE_TEST_SUITE_P(
    StoreLock, PlantedLocks,
    ::testing::Values(
        PlantedLock{"Link", "a link, not a lock file",
                    [](const std::string& lock, const std::string& outside) { stdfs::create_symlink(outside, lock); }},
        PlantedLock{"Directory", "Is a directory",
                    [](const std::string& lock, const std::string&) { stdfs::create_directory(lock); }},
        PlantedLock{"Fifo", "not a regular file", [](const std::string& lock, const std::string&) { makeFifo(lock); }},
        PlantedLock{
            "SecondNameOfAnotherFile", "a file with more than one name",
            [](const std::string& lock, const std::string& outside) { stdfs::create_hard_link(outside, lock); }}),
    fixtures::rowName);

}  // namespace
}  // namespace torumek
