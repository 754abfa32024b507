// Root runs over a drive that an ordinary user owns: whatever that user
// planted on the drive, no byte of a file only root may read lands on it,
// and nothing outside it is written or replaced. These run the built
// program as root, as cron would; without root they are skipped.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/program_run.h"
#include "owner/root_temp_folder.h"
#include "owner/tree_snapshot.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

namespace stdfs = std::filesystem;
using fixtures::Entry;
using fixtures::kSecret;
using fixtures::outputLines;
using fixtures::ProgramRun;
using fixtures::readHostFile;
using fixtures::RootTempFolder;
using fixtures::runTorumek;
using fixtures::snapshot;
using fixtures::writeHostFile;

// The drive's regular files and names that hold the secret.
std::vector<std::string> holdersOfSecret(const std::string& drive) {
    return fixtures::holdersOfSecret(snapshot(drive));
}

// A root-owned tree in /tmp: the user's drive `c`, and beside it what only
// root may see.
class OwnedDrive {
public:
    OwnedDrive() {
        const struct passwd* pw = ::getpwnam("nobody");
        if (pw) {
            uid_ = pw->pw_uid;
            const struct group* gr = ::getgrnam("nogroup");
            gid_ = gr ? gr->gr_gid : pw->pw_gid;
        }
        for (const char* dir : {"c/WINDOWS/SYSTEM", "c/WINDOWS/TORUMEK", "home", "cache", "config"})
            stdfs::create_directories(path(dir));
        write("c/WINDOWS/WIN.INI", "[windows]\r\nload=\r\n");
        write("c/WINDOWS/SYSTEM.INI", "[boot]\r\nshell=progman.exe\r\n");
        write("c/WINDOWS/SYSTEM/KRNL386.EXE", "MZ");
        write("c/WINDOWS/reg.dat", "SHCC3.10");
        // 0600 in a 0700 folder; 0644 in a 0700 folder; 0640 root:root in
        // an open folder; a root folder holding a file the store would hold.
        write("secret/secret.ini", std::string("[windows]\r\nload=") + kSecret + "\r\n", 0600);
        write("secret/" + std::string(kSecret) + ".DLL", "MZ", 0600);
        ::chmod(path("secret").c_str(), 0700);
        write("closed/open.ini", std::string("[boot]\r\n") + kSecret + "\r\n", 0644);
        ::chmod(path("closed").c_str(), 0700);
        write("public/group.dat", std::string(kSecret), 0640);
        write("rootstore/win.ini", "root's own\r\n", 0644);
    }
    OwnedDrive(const OwnedDrive&) = delete;
    OwnedDrive& operator=(const OwnedDrive&) = delete;

    bool haveUser() const { return uid_ != 0; }
    uid_t uid() const { return uid_; }
    std::string path(const std::string& rel) const { return base_ + "/" + rel; }
    std::string drive() const { return path("c"); }
    void write(const std::string& rel, const std::string& bytes, mode_t mode = 0644) const {
        writeHostFile(path(rel), bytes);
        ::chmod(path(rel).c_str(), mode);
    }
    void link(const std::string& rel, const std::string& target) const {
        stdfs::remove_all(path(rel));
        stdfs::create_symlink(path(target), path(rel));
    }

    // The drive becomes the user's, links and all.
    void giveToUser() const {
        ASSERT_EQ(::lchown(drive().c_str(), uid_, gid_), 0);
        for (const auto& e : stdfs::recursive_directory_iterator(drive()))
            ASSERT_EQ(::lchown(e.path().c_str(), uid_, gid_), 0) << e.path();
    }
    gid_t gid() const { return gid_; }

    ProgramRun run(const std::vector<std::string>& args) const {
        std::vector<std::string> argv{"--root", drive()};
        argv.insert(argv.end(), args.begin(), args.end());
        return runTorumek(argv, {"HOME=" + path("home"), "XDG_CACHE_HOME=" + path("cache"),
                                 "XDG_CONFIG_HOME=" + path("config"), "PATH=/usr/bin:/bin"});
    }

    // Everything outside the drive that a run might touch.
    std::map<std::string, Entry> outside() const {
        std::map<std::string, Entry> all;
        for (const char* dir : {"secret", "closed", "public", "rootstore", "home", "cache", "config"})
            all.merge(snapshot(path(dir)));
        return all;
    }

private:
    RootTempFolder tree_{"torumek-owner"};
    const std::string& base_ = tree_.str();
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

// Skips the test unless it runs as root with a user to give the drive to.
#define REQUIRE_ROOT_AND_USER(d)                                                            \
    do {                                                                                    \
        if (::geteuid() != 0) GTEST_SKIP() << "needs root: a root run over a user's drive"; \
        if (!(d).haveUser()) GTEST_SKIP() << "no user nobody here";                         \
    } while (false)

struct Planted {
    const char* name;
    std::vector<std::string> args;
    // Lays out what the owner planted, before the drive is the user's; with
    // `needsBases`, after a first run made the bases to plant over.
    std::function<void(const OwnedDrive&)> plant;
    bool needsBases = false;
};

void PrintTo(const Planted& row, std::ostream* os) { *os << row.name; }

class PlantedByTheOwner : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedByTheOwner, LeaksNothingOfRootsAndWritesNothingOutsideTheDrive) {
    const Planted& row = GetParam();
    OwnedDrive d;
    REQUIRE_ROOT_AND_USER(d);
    if (row.needsBases) {
        d.giveToUser();
        const ProgramRun first = d.run({"--check"});
        ASSERT_EQ(first.status, 0) << first.err;
    }
    row.plant(d);
    d.giveToUser();
    const auto before = d.outside();

    const ProgramRun run = d.run(row.args);

    EXPECT_GE(run.status, 0) << "killed";
    EXPECT_LE(outputLines(run.err).size(), 1u) << run.err;
    EXPECT_EQ(holdersOfSecret(d.drive()), std::vector<std::string>()) << run.out << run.err;
    EXPECT_TRUE(d.outside() == before) << "something outside the drive was written or replaced";
    // What the run wrote on the drive is the user's.
    for (const auto& [path, entry] : snapshot(d.drive())) EXPECT_EQ(entry.owner, d.uid()) << path;
}

INSTANTIATE_TEST_SUITE_P(
    RootRun, PlantedByTheOwner,
    ::testing::Values(Planted{"WinIniLinkedToARootOnlyFile",
                              {"--check"},
                              [](const OwnedDrive& d) { d.link("c/WINDOWS/WIN.INI", "secret/secret.ini"); }},
                      Planted{"BaseLinkedToARootOnlyFile",
                              {"--check"},
                              [](const OwnedDrive& d) {
                                  for (const auto& e : stdfs::directory_iterator(d.path("c/WINDOWS/TORUMEK"))) {
                                      const std::string name = e.path().filename().string();
                                      if (name.size() == 11 && name[0] == 'W' && name.substr(7) == ".INI")
                                          d.link("c/WINDOWS/TORUMEK/" + name, "secret/secret.ini");
                                  }
                              },
                              true},
                      Planted{"LinkToAnOpenFileInAClosedFolder",
                              {"--check"},
                              [](const OwnedDrive& d) { d.link("c/WINDOWS/SYSTEM.INI", "closed/open.ini"); }},
                      Planted{"SetGroupIdStoreAndARootGroupFile",
                              {"--startup"},
                              [](const OwnedDrive& d) {
                                  ASSERT_EQ(::chown(d.path("c/WINDOWS/TORUMEK").c_str(), d.uid(), d.gid()), 0);
                                  ::chmod(d.path("c/WINDOWS/TORUMEK").c_str(), 02775);
                                  d.link("c/WINDOWS/reg.dat", "public/group.dat");
                              }},
                      Planted{"StoreLinkedToARootFolder",
                              {"--check"},
                              [](const OwnedDrive& d) { d.link("c/WINDOWS/TORUMEK", "rootstore"); }},
                      Planted{"SystemLinkedToAClosedFolder",
                              {"--check"},
                              [](const OwnedDrive& d) { d.link("c/WINDOWS/SYSTEM", "secret"); }}),
    fixtures::rowName);

// An ordinary drive of the user's: the run goes to its end as that user,
// with the user's caches, not root's.
TEST(RootRun, OverAUsersDriveWritesAsTheUserAndKeepsNoCacheOfRoots) {
    OwnedDrive d;
    REQUIRE_ROOT_AND_USER(d);
    // Enough files for the attribute cache.
    for (int i = 0; i < 600; ++i) d.write("c/WINDOWS/F" + std::to_string(i) + ".EXE", "MZ");
    d.giveToUser();
    const auto before = d.outside();
    for (int round = 0; round < 2; ++round) {
        const ProgramRun run = d.run({"--check"});
        EXPECT_EQ(run.status, 0) << run.err;
    }
    EXPECT_TRUE(stdfs::exists(d.path("c/WINDOWS/TORUMEK/WIN.INI")));
    for (const auto& [path, entry] : snapshot(d.drive())) EXPECT_EQ(entry.owner, d.uid()) << path;
    EXPECT_TRUE(d.outside() == before) << "root's cache or settings were written";
}

// --as-root keeps root's identity; over a drive that root owns there is
// nothing to take.
TEST(RootRun, AsRootAndOverRootsOwnDriveKeepRoot) {
    for (const bool userDrive : {true, false}) {
        SCOPED_TRACE(userDrive ? "--as-root over the user's drive" : "root's own drive");
        OwnedDrive d;
        REQUIRE_ROOT_AND_USER(d);
        if (userDrive) d.giveToUser();
        const ProgramRun run =
            d.run(userDrive ? std::vector<std::string>{"--as-root", "--check"} : std::vector<std::string>{"--check"});
        ASSERT_EQ(run.status, 0) << run.err;
        struct stat st {};
        ASSERT_EQ(::stat(d.path("c/WINDOWS/TORUMEK/WIN.INI").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
    }
}

// The window started as root becomes the drive's owner once it knows the
// drive: the store copy its start makes is the user's. The window stays
// open, so the harness waits for that copy (up to a limit) and ends it.
TEST(RootRun, TheWindowBecomesTheOwnerBeforeItsStart) {
    OwnedDrive d;
    REQUIRE_ROOT_AND_USER(d);
    d.write("c/AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
    d.giveToUser();
    const std::string program = TORUMEK_PROGRAM;
    const std::string copy = d.path("c/WINDOWS/TORUMEK/AUTOEXEC.BAT");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) ::_exit(127);
        const std::string home = "HOME=" + d.path("home"), cache = "XDG_CACHE_HOME=" + d.path("cache"),
                          config = "XDG_CONFIG_HOME=" + d.path("config"), root = d.drive();
        const char* argv[] = {program.c_str(), "--root", root.c_str(), nullptr};
        const char* envp[] = {home.c_str(), cache.c_str(), config.c_str(), "QT_QPA_PLATFORM=offscreen", nullptr};
        ::execve(program.c_str(), const_cast<char* const*>(argv), const_cast<char* const*>(envp));
        ::_exit(127);
    }
    struct stat st {};
    bool made = false;
    for (int i = 0; i < 600 && !made; ++i) {
        made = ::stat(copy.c_str(), &st) == 0;
        if (!made) ::usleep(100 * 1000);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(made) << "the window's start made no store copy";
    EXPECT_EQ(st.st_uid, d.uid());
    for (const auto& [path, entry] : snapshot(d.drive())) EXPECT_EQ(entry.owner, d.uid()) << path;
}

// A trace by root over a user's drive runs its command as the user too: the
// command can reach nothing of root's, and what it and the trace write on
// the drive is the user's.
TEST(RootRun, ATraceRunsItsCommandAsTheOwner) {
    OwnedDrive d;
    REQUIRE_ROOT_AND_USER(d);
    d.giveToUser();
    const auto before = d.outside();
    const std::string script = "id -u > '" + d.path("c/WINDOWS/UID.TXT") + "'; cat '" + d.path("secret/secret.ini") +
                               "' > '" + d.path("c/WINDOWS/LEAK.INI") + "' 2>/dev/null; exit 0";
    const ProgramRun run = d.run({"--trace", "--", "sh", "-c", script});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(readHostFile(d.path("c/WINDOWS/UID.TXT")), std::to_string(d.uid()) + "\n");
    EXPECT_EQ(holdersOfSecret(d.drive()), std::vector<std::string>()) << run.out << run.err;
    EXPECT_TRUE(d.outside() == before) << "something outside the drive was written or replaced";
    for (const auto& [path, entry] : snapshot(d.drive())) EXPECT_EQ(entry.owner, d.uid()) << path;
}

// An INI file the command leaves unreadable to the user the trace runs as:
// the report names the failed open and the system's reason.
TEST(RootRun, ATraceNamesTheReadErrorOfAnIniFile) {
    OwnedDrive d;
    REQUIRE_ROOT_AND_USER(d);
    d.write("c/WINDOWS/CONTROL.INI", "[current]\r\ncolor schemes=Windows Default\r\n");
    d.giveToUser();
    const ProgramRun run = d.run({"--trace", "--", "chmod", "000", d.path("c/WINDOWS/CONTROL.INI")});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("INI file " + d.path("c/WINDOWS/CONTROL.INI") +
                           "\n  (cannot be read after: opening: Permission denied; not compared line by line)\n"),
              std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace torumek
