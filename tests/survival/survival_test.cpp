// The command run as cron runs it, while the machine misbehaves: killed at
// any moment, a disk that fills up, several runs at once. Whatever happens,
// the next run finds a store from which it reports the change.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/program_run.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/store_lock.h"
#include "store/store_paths.h"
#include "support/store_checks.h"
#include "support/temp_drive.h"
#include "support/temp_prefix.h"

extern char** environ;

namespace torumek {
namespace {

using fixtures::crlf;
using fixtures::TempDrive;
using namespace std::chrono_literals;

// Where the runs' output goes: not on a drive, whose disk may be full.
const std::string kOutputDir = std::filesystem::temp_directory_path().string();

// One torumek --check over a drive, its output kept in files.
class CheckRun {
public:
    CheckRun(const TempDrive& d, int n)
        : out_(kOutputDir + "/" + name(d, n, "out")), err_(kOutputDir + "/" + name(d, n, "err")) {
        std::vector<std::string> args = {TORUMEK_PROGRAM, "--root", d.root(), "--check"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CheckRun() {
        if (pid_ > 0 && !done_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        std::filesystem::remove(out_);
        std::filesystem::remove(err_);
    }

    bool started() const { return pid_ > 0; }
    bool running() {
        if (done_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
        done_ = true;
        status_ = status;
        return false;
    }
    void kill() { ::kill(pid_, SIGKILL); }
    // Exit status, or 128 + signal.
    int wait() {
        if (!done_) {
            ::waitpid(pid_, &status_, 0);
            done_ = true;
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    }
    std::string errors() const { return fixtures::readHostFile(err_); }

private:
    static std::string name(const TempDrive& d, int n, const char* what) {
        return std::filesystem::path(d.root()).filename().string() + "." + std::to_string(n) + "." + what;
    }
    std::string out_, err_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool done_ = false;
};

const std::string kToday = dateStamp(SystemClock{});
const std::string kOldDay = "261101";

// A drive whose bases were made on an earlier day, with `files` program
// files in SYSTEM; since then WIN.INI gained a line and SYSTEM a driver.
// `took` gets how long the run that made the bases took.
void agedDriveWithChanges(TempDrive& d, int files, std::chrono::steady_clock::duration* took = nullptr) {
    d.write("WINDOWS/WIN.INI", crlf({"[windows]", "load=", "Beep=yes"}));
    d.write("WINDOWS/SYSTEM.INI", crlf({"[boot]", "shell=progman.exe"}));
    for (int i = 0; i < files; ++i) d.write("WINDOWS/SYSTEM/F" + std::to_string(i) + ".DLL", "MZ");
    {
        const auto start = std::chrono::steady_clock::now();
        CheckRun first(d, 0);
        ASSERT_EQ(first.wait(), 0) << first.errors();
        if (took) *took = std::chrono::steady_clock::now() - start;
    }
    for (const char* kind : {"S", "W"})
        std::filesystem::rename(d.host("WINDOWS/TORUMEK/" + std::string(kind) + kToday + ".INI"),
                                d.host("WINDOWS/TORUMEK/" + std::string(kind) + kOldDay + ".INI"));
    std::filesystem::rename(d.host("WINDOWS/TORUMEK/" + kToday + ".LST"),
                            d.host("WINDOWS/TORUMEK/" + kOldDay + ".LST"));
    d.remove("WINDOWS/TORUMEK/date.dat");
    d.writeStore("date.dat", crlf({kOldDay, kOldDay, kOldDay, kOldDay, kOldDay, kOldDay}));
    // WIN.INI keeps its time, so that its list line stays: a changed line
    // near the top of a list of thousands would be more than the comparison
    // holds.
    const std::time_t winIniTime = d.mtime("WINDOWS/WIN.INI");
    d.write("WINDOWS/WIN.INI", crlf({"[windows]", "load=", "Beep=yes", "Beep=no"}));
    d.setMtime("WINDOWS/WIN.INI", winIniTime);
    d.write("WINDOWS/SYSTEM/NEWDRV.DRV", "MZ");
}

// What any run, killed or failed, must leave.
void expectSoundStore(const TempDrive& d) {
    EXPECT_EQ(fixtures::dateFileFaults(d), std::vector<std::string>{});
    EXPECT_TRUE(d.storeHas("WIN.INI"));
    EXPECT_TRUE(d.storeHas("SYSTEM.INI"));
}

// A clean run reports both changes, against the old bases.
void expectChangesReported(const TempDrive& d) {
    CheckRun clean(d, 99);
    EXPECT_EQ(clean.wait(), 1) << clean.errors();
    expectSoundStore(d);
    EXPECT_NE(d.readStore("W" + kToday + ".chk").find(sj("追加 =") + "Beep=no"), std::string::npos);
    EXPECT_NE(d.readStore("L" + kToday + ".chk").find(sj("追加 =") + "SYSTEM\\NEWDRV.DRV"), std::string::npos);
    // SYSTEM.INI did not change: a backup of it today means the bases were
    // made afresh and the changes lost.
    EXPECT_FALSE(d.storeHas("S" + kToday + ".INI"));
    EXPECT_EQ(fixtures::leftTemporaryFiles(d), std::vector<std::string>{});
}

TEST(Survival, KilledAtAnyMomentThenACleanRun) {
    TempDrive d;
    // How long a whole run takes here, to spread the kills over it.
    std::chrono::steady_clock::duration whole{};
    agedDriveWithChanges(d, 20000, &whole);
    constexpr int kKills = 30;
    int killedMidRun = 0;
    for (int k = 0; k < kKills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        CheckRun run(d, 2 + k);
        ASSERT_TRUE(run.started());
        std::this_thread::sleep_for(whole * k * 9 / (kKills * 10));
        if (run.running()) {
            run.kill();
            ++killedMidRun;
        }
        run.wait();
        expectSoundStore(d);
    }
    // Most kills land inside a run, or the test proves little.
    EXPECT_GE(killedMidRun, 5);
    expectChangesReported(d);
}

TEST(Survival, RunsAtOnceTakeTurns) {
    TempDrive d;
    agedDriveWithChanges(d, 2000);
    std::vector<std::unique_ptr<CheckRun>> runs;
    for (int i = 0; i < 6; ++i) runs.push_back(std::make_unique<CheckRun>(d, 1 + i));
    for (auto& run : runs) EXPECT_EQ(run->wait(), 1) << run->errors();
    expectChangesReported(d);
}

TEST(Survival, RunWaitsForTheStoreAndGivesUpNamingTheHolder) {
    TempDrive d;
    agedDriveWithChanges(d, 10);
    std::optional<StoreLock> first(StoreLock::acquire(HostPath(d.host("WINDOWS/TORUMEK")), 0ms));
    ASSERT_EQ(first->state(), StoreLock::State::Held);
    CheckRun waiting(d, 1);
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(waiting.running());
    first.reset();
    EXPECT_EQ(waiting.wait(), 1) << waiting.errors();

    // Held for longer than a run waits: it gives up and names the holder.
    StoreLock held = StoreLock::acquire(HostPath(d.host("WINDOWS/TORUMEK")), 0ms);
    ASSERT_EQ(held.state(), StoreLock::State::Held);
    CheckRun refused(d, 2);
    EXPECT_EQ(refused.wait(), 3);
    const std::string errors = refused.errors();
    EXPECT_NE(errors.find("process " + std::to_string(::getpid())), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

// A tmpfs of our own, filled to a chosen number of free pages.
class SmallDisk {
public:
    SmallDisk() {
        char templ[] = "/tmp/torumek-disk-XXXXXX";
        if (!::mkdtemp(templ)) return;
        dir_ = templ;
        mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=4m") == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
        if (!dir_.empty()) ::rmdir(dir_.c_str());
    }
    bool mounted() const { return mounted_; }
    const std::string& dir() const { return dir_; }

    // Leaves `pages` pages free.
    void fill(unsigned long pages) {
        struct statvfs fs {};
        ::statvfs(dir_.c_str(), &fs);
        const unsigned long long left = static_cast<unsigned long long>(fs.f_bavail) * fs.f_bsize;
        const unsigned long long keep = static_cast<unsigned long long>(pages) * fs.f_bsize;
        const std::string filler = dir_ + "/filler";
        int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string block(fs.f_bsize, 'x');
        for (unsigned long long n = 0; left > keep && n + fs.f_bsize <= left - keep; n += fs.f_bsize)
            if (::write(fd, block.data(), block.size()) < 0) break;
        ::close(fd);
    }
    void empty() { ::unlink((dir_ + "/filler").c_str()); }

private:
    std::string dir_;
    bool mounted_ = false;
};

// Every level of free space from none to enough: the run either reports
// the changes or ends with one line (status 3), and the next run with room
// reports them all the same.
TEST(Survival, FullDiskAtEveryLevel) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    int endedEarly = 0, reported = 0;
    for (unsigned long pages = 0; pages <= 20; pages += 2) {
        SCOPED_TRACE(std::to_string(pages) + " pages free");
        SmallDisk disk;
        if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        const char* oldTmp = std::getenv("TMPDIR");
        const std::string saved = oldTmp ? oldTmp : "";
        ::setenv("TMPDIR", disk.dir().c_str(), 1);
        {
            TempDrive d;
            agedDriveWithChanges(d, 100);
            disk.fill(pages);
            {
                CheckRun full(d, 1);
                const int status = full.wait();
                EXPECT_TRUE(status == 1 || status == 3) << status;
                ++(status == 3 ? endedEarly : reported);
                if (status == 3) {
                    const std::string errors = full.errors();
                    EXPECT_EQ(errors.rfind("torumek: ", 0), 0u) << errors;
                    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
                    // The system's reason, not a word of our own.
                    EXPECT_NE(errors.find(": No space left on device\n"), std::string::npos) << errors;
                }
            }
            expectSoundStore(d);
            disk.empty();
            expectChangesReported(d);
        }
        if (oldTmp)
            ::setenv("TMPDIR", saved.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    // The levels reach from a disk too full for a run to one with room.
    EXPECT_GT(endedEarly, 0);
    EXPECT_GT(reported, 0);
}

// What the trace found is told even when its store cannot keep it: held by another run past the wait, or
// full once COMMAND has run. Its report names what it could not write, and it ends with status 3.
struct TraceEnd {
    fixtures::ProgramRun run;
    std::vector<std::string> traceFiles;  // the store's T*.CHK and T*.REG
};

TraceEnd traceOver(const std::string& root, const std::string& store, const std::string& script) {
    TraceEnd end;
    end.run = fixtures::runTorumek({"--root", root, "--trace", "--", "sh", "-c", script},
                                   {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8", "HOME=/nonexistent"}, root);
    for (const auto& e : std::filesystem::directory_iterator(store)) {
        const std::string name = e.path().filename().string();
        if (name[0] == 'T') end.traceFiles.push_back(name);
    }
    return end;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Survival, ATraceOfAStoreHeldPastTheWaitStillReportsWhatCommandChanged) {
    TempDrive d;
    d.write("WINDOWS/WIN.INI", "[windows]\r\nload=\r\n");
    const std::string store = d.host("WINDOWS/TORUMEK");
    StoreLock held = StoreLock::acquire(HostPath(store), 0ms);
    ASSERT_EQ(held.state(), StoreLock::State::Held);
    const TraceEnd end = traceOver(d.root(), store,
                                   "echo n > WINDOWS/SYSTEM/N.DRV; printf '[windows]\\r\\nload=n.exe\\r\\n' > "
                                   "WINDOWS/WIN.INI");
    const std::string said = "waiting for the store: " + store + ": held by another run (process " +
                             std::to_string(::getpid()) + ") for 30 s";
    EXPECT_EQ(end.run.status, 3) << end.run.err;
    EXPECT_EQ(end.run.err, "torumek: " + said + "\n");
    EXPECT_TRUE(has(end.run.out, "\n追加 =" + d.host("WINDOWS/SYSTEM/N.DRV") + "  ")) << end.run.out;
    EXPECT_TRUE(has(end.run.out, "\n  [windows] 追加 =load=n.exe\n")) << end.run.out;
    EXPECT_TRUE(has(end.run.out, "\nnot done: " + said + " (no trace file or undo file is written)\n")) << end.run.out;
    EXPECT_EQ(end.traceFiles, std::vector<std::string>{});
}

TEST(Survival, ATraceOnAStoreThatFillsStillReportsWhatCommandChanged) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string saved = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", disk.dir().c_str(), 1);
    {
        fixtures::TempPrefix prefix;
        if (oldTmp)
            ::setenv("TMPDIR", saved.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        const std::string store = prefix.host("drive_c/windows/torumek");
        // The registry and an INI file change, a file is added, and then the disk is full.
        const TraceEnd end =
            traceOver(prefix.prefix(), store,
                      "sed -i 's/\"Version\"=\"8.0\"/\"Version\"=\"9.0\"/' " + prefix.host("system.reg") +
                          "; printf '[windows]\\r\\nrun=a.exe\\r\\n' > " + prefix.host("drive_c/windows/win.ini") +
                          "; echo a > " + prefix.host("drive_c/windows/a.txt") + "; cat /dev/zero > " + disk.dir() +
                          "/filler 2>/dev/null; true");
        EXPECT_EQ(end.run.status, 3) << end.run.err;
        EXPECT_EQ(std::count(end.run.err.begin(), end.run.err.end(), '\n'), 1) << end.run.err;
        EXPECT_TRUE(has(end.run.err, ": No space left on device\n")) << end.run.err;
        EXPECT_TRUE(has(end.run.out, "\n追加 =" + prefix.host("drive_c/windows/a.txt") + "  ")) << end.run.out;
        EXPECT_TRUE(has(end.run.out, "\n  [windows] 追加 =run=a.exe\n")) << end.run.out;
        EXPECT_TRUE(has(end.run.out, "  更新 =[HKEY_LOCAL_MACHINE\\Software\\Wine] \"Version\" = REG_SZ \"9.0\""))
            << end.run.out;
        // Neither store file is there, nor named.
        EXPECT_TRUE(has(end.run.out, "\nnot done: writing the registry undo file: " + store + "/T")) << end.run.out;
        EXPECT_TRUE(has(end.run.out, "\nnot done: writing the trace file: " + store + "/T")) << end.run.out;
        EXPECT_FALSE(has(end.run.out, "\nundo file ")) << end.run.out;
        EXPECT_FALSE(has(end.run.out, "trace file " + store)) << end.run.out;
        EXPECT_EQ(end.traceFiles, std::vector<std::string>{});
        disk.empty();
    }
}

}  // namespace
}  // namespace torumek
