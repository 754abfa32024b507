/*
 * Checks wineServerRunning against a server folder laid out by hand for a temporary prefix. SetUp
 * builds the lock path from the prefix's device and inode numbers, holdLock has a child process
 * lock it, and the tests write the prefix's wineserver file to choose which folder is named.
 */
#include "platform/wine_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

namespace fs = std::filesystem;

// A wineserver as Debian's Wine lays it out: the prefix's file "wineserver"
// names a folder of /tmp that holds server-<dev>-<ino>/lock, locked while
// the server runs. A child process holds the lock, as the server would.
class WineServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        prefix_ = (dir_.path() / "prefix").string();
        fs::create_directories(prefix_);
        folder_ = "torumek-test-wine-" + std::to_string(::getpid());
        struct stat st {};
        ASSERT_EQ(::stat(prefix_.c_str(), &st), 0);
        // Both numbers go in as hexadecimal without leading zeros, so device 2049 and inode 255
        // give server-801-ff.
        char server[64];
        (void)std::snprintf(server, sizeof server, "server-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                            static_cast<unsigned long long>(st.st_ino));
        serverDir_ = "/tmp/" + folder_ + "/" + server;
        fs::create_directories(serverDir_);
        fixtures::writeHostFile(serverDir_ + "/lock", "");
    }
    void TearDown() override {
        // holder_ stays -1 in a test that takes no lock, and kill with -1 would signal every
        // process the user may reach.
        if (holder_ > 0) {
            ::kill(holder_, SIGKILL);
            ::waitpid(holder_, nullptr, 0);
        }
        fs::remove_all("/tmp/" + folder_);
    }

    void holdLock() {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        holder_ = ::fork();
        // POSIX record locks belong to a process and do not conflict within it, so a process other
        // than the one that asks has to hold the lock.
        if (holder_ == 0) {
            const int fd = ::open((serverDir_ + "/lock").c_str(), O_RDWR);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            if (fd < 0 || ::fcntl(fd, F_SETLK, &lock) != 0) ::_exit(1);
            if (::write(ready[1], "x", 1) != 1) ::_exit(1);
            ::pause();
            ::_exit(0);
        }
        // The byte is written only after the lock is taken, so waiting for it keeps the test from
        // asking too early.
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
    }

    fixtures::TempDir dir_;
    std::string prefix_, folder_, serverDir_;
    pid_t holder_ = -1;
};

TEST_F(WineServerTest, RunsOnlyWhileTheLockOfTheNamedFolderIsHeld) {
    fixtures::writeHostFile(prefix_ + "/wineserver", folder_ + "\n");
    EXPECT_FALSE(wineServerRunning(prefix_));
    holdLock();
    EXPECT_TRUE(wineServerRunning(prefix_));
}

// The file comes from the drive's owner: a name that leads elsewhere is no
// server folder.
TEST_F(WineServerTest, ANameThatLeadsElsewhereIsNoServer) {
    // With the lock held, a false answer comes from the name and not from a free lock: "../tmp/"
    // plus the folder, followed from /tmp, would lead to the very folder that is locked.
    holdLock();
    for (const std::string& name :
         {"../tmp/" + folder_, std::string("/tmp/") + folder_, std::string(".."), std::string(2000, 'a')}) {
        fixtures::writeHostFile(prefix_ + "/wineserver", name);
        EXPECT_FALSE(wineServerRunning(prefix_)) << name;
    }
    fs::remove(prefix_ + "/wineserver");
    fs::create_symlink(serverDir_ + "/lock", prefix_ + "/wineserver");
    EXPECT_FALSE(wineServerRunning(prefix_));
}

}  // namespace
}  // namespace torumek
