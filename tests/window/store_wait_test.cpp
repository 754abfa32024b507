#include "app/window/store_wait.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <utility>
#include <vector>

#include "support/temp_drive.h"

namespace torumek {
namespace {

using namespace std::chrono_literals;
using fixtures::TempDrive;

TEST(StoreLock, SecondRunWaitsThenNamesTheHolder) {
    TempDrive d;
    const StoreLock first = lockStore(d.platform(), 0ms);
    ASSERT_EQ(first.state(), StoreLock::State::Held);
    const StoreLock second = lockStore(d.platform(), 300ms);
    EXPECT_EQ(second.state(), StoreLock::State::Busy);
    EXPECT_EQ(second.holder(), static_cast<long>(::getpid()));

    bool ran = false;
    withStoreLock(
        d.ui(), d.platform(), [&] { ran = true; }, 200ms);
    EXPECT_FALSE(ran);
    ASSERT_EQ(d.ui().messages().size(), 1u);
    EXPECT_EQ(d.ui().messages()[0], (RecordedMessage{storeBusyText(::getpid()), BoxStyle::Stop, "Torumek"}));
    // The window waited turn by turn, not asleep for the whole wait.
    EXPECT_GE(d.ui().waitRepaintingCalls(), 2);
}

// While another run holds the store the window repaints, with the wait in
// Label9; the handler runs as soon as the store is free, and Label9 is
// given back as it stood.
TEST(StoreLock, WaitingWindowShowsTheWaitAndRunsOnceTheStoreIsFree) {
    TempDrive d;
    std::optional<StoreLock> other;
    other.emplace(lockStore(d.platform(), 0ms));
    ASSERT_EQ(other->state(), StoreLock::State::Held);
    d.ui().setTextColor(LabelId::Label9, kDarkBlue);
    d.ui().setCaption(LabelId::Label9, "before");
    std::vector<std::pair<Bytes, Rgb>> shown;
    d.ui().onWaitRepainting = [&] {
        shown.emplace_back(d.ui().caption(LabelId::Label9), d.ui().textColor(LabelId::Label9));
        if (shown.size() == 3) other.reset();
    };
    bool ran = false;
    withStoreLock(
        d.ui(), d.platform(),
        [&] {
            ran = true;
            EXPECT_EQ(d.ui().caption(LabelId::Label9), "before");
        },
        10s);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(d.ui().messages().empty());
    EXPECT_EQ(shown, (std::vector<std::pair<Bytes, Rgb>>(3, {storeWaitText(), kMagenta})));
    EXPECT_EQ(d.ui().caption(LabelId::Label9), "before");
    EXPECT_EQ(d.ui().textColor(LabelId::Label9), kDarkBlue);
}

TEST(StoreLock, FreeStoreRunsTheHandlerAndLetsTheNextOneIn) {
    TempDrive d;
    bool ran = false;
    withStoreLock(d.ui(), d.platform(), [&] {
        ran = true;
        EXPECT_EQ(lockStore(d.platform(), 0ms).state(), StoreLock::State::Busy);
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(d.ui().messages().empty());
    EXPECT_EQ(lockStore(d.platform(), 0ms).state(), StoreLock::State::Held);
}

// The window's handler does not run over a lock file that is a folder,
// and says so; the sweep of temporary files waits for a real lock too.
TEST(StoreLock, ALockFileThatIsAFolderKeepsTheHandlerOut) {
    TempDrive d;
    d.mkdir("WINDOWS/TORUMEK/.torumek.lock");
    d.writeStore(".torumek-a1B2c3", "x");
    EXPECT_EQ(lockStore(d.platform(), 0ms).state(), StoreLock::State::Refused);
    bool ran = false;
    withStoreLock(d.ui(), d.platform(), [&] { ran = true; });
    EXPECT_FALSE(ran);
    ASSERT_EQ(d.ui().messages().size(), 1u);
    EXPECT_EQ(d.ui().messages()[0], (RecordedMessage{storeLockRefusedText(), BoxStyle::Stop, "Torumek"}));
    EXPECT_TRUE(d.storeHas(".torumek-a1B2c3"));
}

// A run killed while it holds the lock does not keep the store from the
// next run.
TEST(StoreLock, EndsWithItsProcess) {
    TempDrive d;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const StoreLock lock = lockStore(d.platform(), 0ms);
        (void)!::write(ready[1], lock.state() == StoreLock::State::Held ? "y" : "n", 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    const StoreLock meanwhile = lockStore(d.platform(), 0ms);
    EXPECT_EQ(meanwhile.state(), StoreLock::State::Busy);
    EXPECT_EQ(meanwhile.holder(), static_cast<long>(child));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(lockStore(d.platform(), 0ms).state(), StoreLock::State::Held);
    ::close(ready[0]);
    ::close(ready[1]);
}

// Only our own temporary files go, and only once the lock is ours.
TEST(StoreLock, HolderRemovesTemporaryFilesOfKilledRuns) {
    TempDrive d;
    for (const char* name :
         {".torumek-a1B2c3", ".torumek-zzzzzz", ".torumek-short", ".torumek-toolong1", "NEW.LST", ".other-abcdef"})
        d.writeStore(name, "x");
    {
        const StoreLock first = lockStore(d.platform(), 0ms);
        ASSERT_EQ(first.state(), StoreLock::State::Held);
        d.writeStore(".torumek-qwerty", "being written");
        EXPECT_EQ(lockStore(d.platform(), 0ms).state(), StoreLock::State::Busy);
        EXPECT_TRUE(d.storeHas(".torumek-qwerty"));
    }
    EXPECT_FALSE(d.storeHas(".torumek-a1B2c3"));
    EXPECT_FALSE(d.storeHas(".torumek-zzzzzz"));
    for (const char* kept : {".torumek-short", ".torumek-toolong1", "NEW.LST", ".other-abcdef", ".torumek-qwerty"})
        EXPECT_TRUE(d.storeHas(kept)) << kept;
    EXPECT_EQ(lockStore(d.platform(), 0ms).state(), StoreLock::State::Held);
    EXPECT_FALSE(d.storeHas(".torumek-qwerty"));
}

}  // namespace
}  // namespace torumek
