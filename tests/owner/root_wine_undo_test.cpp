// Root checks a real Wine prefix that wineboot made for the user nobody: the
// undo command of the report, pasted by root as printed, puts the registry
// back, and the wait for Wine that a check ended early for names the command
// root can paste; the commands without the change of user are refused by Wine.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/program_run.h"
#include "owner/root_temp_folder.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

namespace stdfs = std::filesystem;
using fixtures::ProgramRun;
using fixtures::RootTempFolder;

const char* const kPath = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";

class NobodysPrefix {
public:
    NobodysPrefix() {
        stdfs::create_directories(home());
        if (const struct passwd* pw = ::getpwnam("nobody")) {
            uid_ = pw->pw_uid;
            gid_ = pw->pw_gid;
        }
        if (uid_ != 0 && ::chown(home().c_str(), uid_, gid_) != 0) uid_ = 0;
    }
    ~NobodysPrefix() { asNobody({"wineserver", "-k"}); }
    NobodysPrefix(const NobodysPrefix&) = delete;
    NobodysPrefix& operator=(const NobodysPrefix&) = delete;

    bool haveUser() const { return uid_ != 0; }
    std::string home() const { return base_ + "/home"; }
    std::string prefix() const { return home() + "/pfx"; }

    ProgramRun asNobody(const std::vector<std::string>& command) const {
        std::vector<std::string> argv{"runuser",
                                      "-u",
                                      "nobody",
                                      "--",
                                      "env",
                                      "HOME=" + home(),
                                      "WINEPREFIX=" + prefix(),
                                      "WINEDEBUG=-all",
                                      "WINEDLLOVERRIDES=mscoree,mshtml="};
        argv.insert(argv.end(), command.begin(), command.end());
        return fixtures::runProgram(argv, {kPath});
    }
    // Wine writes the registry files when its server ends.
    void settle() const { asNobody({"wineserver", "-w"}); }

    ProgramRun check() const {
        return fixtures::runTorumek({"--root", prefix(), "--check"},
                                    {kPath, "HOME=" + base_ + "/roothome", "XDG_CACHE_HOME=" + base_ + "/rootcache"},
                                    "/", std::chrono::seconds(300));
    }

private:
    RootTempFolder tree_{"torumek-wineroot"};
    const std::string& base_ = tree_.str();
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

// nobody's prefix as wineboot makes it, with a store; the tests skip where
// there is no root, Wine or nobody.
class RealWineRootRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root: a root run over nobody's prefix";
        if (fixtures::runProgram({"wine", "--version"}, {kPath}).status != 0) GTEST_SKIP() << "no Wine here";
        prefix_.emplace();
        if (!prefix_->haveUser()) GTEST_SKIP() << "no user nobody";
        ASSERT_EQ(prefix_->asNobody({"wineboot", "-i"}).status, 0);
        prefix_->settle();
        ASSERT_TRUE(stdfs::is_regular_file(prefix_->prefix() + "/user.reg"));
        ASSERT_EQ(prefix_->asNobody({"mkdir", prefix_->prefix() + "/drive_c/windows/torumek"}).status, 0);
    }

    // Without the change of user, Wine refuses the prefix of another: the
    // pasted `command` from its WINEPREFIX on.
    static void expectRefusedWithoutTheUser(const std::string& command) {
        const std::string bare = command.substr(command.find("WINEPREFIX="));
        const ProgramRun refused = fixtures::runProgram({"sh", "-c", bare}, {kPath, "WINEDEBUG=-all"});
        EXPECT_NE(refused.status, 0) << bare;
        EXPECT_NE(refused.err.find("is not owned by you"), std::string::npos) << refused.err;
    }

    std::optional<NobodysPrefix> prefix_;
};

TEST_F(RealWineRootRun, TakesBackTheUndoCommandRootPastes) {
    const NobodysPrefix& p = *prefix_;
    const ProgramRun first = p.check();
    ASSERT_EQ(first.status, 0) << first.out << first.err;

    ASSERT_EQ(
        p.asNobody({"wine", "reg", "add", "HKCU\\Software\\TorumekRootUndo", "/v", "Planted", "/d", "1", "/f"}).status,
        0);
    p.settle();
    ASSERT_NE(fixtures::readHostFile(p.prefix() + "/user.reg").find("\"Planted\"=\"1\""), std::string::npos);
    const ProgramRun changed = p.check();
    ASSERT_EQ(changed.status, 1) << changed.out << changed.err;
    const std::string lead = "to put the registry back as it was: ";
    const std::size_t at = changed.out.find(lead);
    ASSERT_NE(at, std::string::npos) << changed.out;
    const std::string command = changed.out.substr(at + lead.size(), changed.out.find('\n', at) - at - lead.size());

    expectRefusedWithoutTheUser(command);

    const ProgramRun pasted = fixtures::runProgram({"sh", "-c", command}, {kPath, "WINEDEBUG=-all"});
    ASSERT_EQ(pasted.status, 0) << command << "\n" << pasted.err;
    p.settle();
    EXPECT_EQ(fixtures::readHostFile(p.prefix() + "/user.reg").find("\"Planted\""), std::string::npos);
    // Nothing of the prefix became root's.
    for (const auto& e : stdfs::recursive_directory_iterator(p.prefix())) {
        struct stat st {};
        ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
        EXPECT_NE(st.st_uid, 0u) << e.path();
    }
}

TEST_F(RealWineRootRun, TheWaitForWineRootIsToldIsOneRootCanPaste) {
    const NobodysPrefix& p = *prefix_;

    // A server that stays for a while after its last program ended, as one
    // does after a program the user closed.
    ASSERT_EQ(p.asNobody({"wineserver", "-p20"}).status, 0);
    ASSERT_EQ(p.asNobody({"wine", "cmd", "/c", "exit"}).status, 0);
    const ProgramRun during = p.check();
    ASSERT_EQ(during.status, 3) << during.out << during.err;
    const std::string lead = "saves its registry only when its wineserver ends (";
    const std::size_t at = during.err.find(lead);
    ASSERT_NE(at, std::string::npos) << during.err;
    const std::string command =
        during.err.substr(at + lead.size(), during.err.find(", or --wait-wine", at) - at - lead.size());
    EXPECT_EQ(command, "runuser -u nobody -- env WINEPREFIX=" + p.prefix() + " wineserver -w");

    expectRefusedWithoutTheUser(command);

    const ProgramRun pasted = fixtures::runProgram({"sh", "-c", command}, {kPath, "WINEDEBUG=-all"});
    EXPECT_EQ(pasted.status, 0) << command << "\n" << pasted.err;
    const ProgramRun after = p.check();
    EXPECT_EQ(after.status, 0) << after.out << after.err;
}

}  // namespace
}  // namespace torumek
