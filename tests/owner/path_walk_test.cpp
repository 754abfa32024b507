// Root runs whose identity depends on more than the drive root: a link on
// the way, a root folder around a user's one, a third user's drive, folders
// others can write. Each lays its tree out as the users would have, runs the
// built program as root, and checks that nothing of root's or the third
// the user's reached the store and that nothing else on the tree moved.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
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
using fixtures::kSecret;
using fixtures::outputLines;
using fixtures::ProgramRun;
using fixtures::RootTempFolder;
using fixtures::runTorumek;
using fixtures::snapshot;
using fixtures::Tree;

const std::string kRootOnlyIni = std::string("[windows]\r\nload=") + kSecret + "\r\n";
const std::string kRootOnlyRegistry =
    std::string(
        "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
        "[Software\\\\Secret] 1700000000\n\"Value\"=\"") +
    kSecret + "\"\n";
const std::string kRegistry = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n\n";

// A root-owned tree in /tmp for the users to lay their folders in: the user
// `nobody`, and a third user, a uid that has no account here.
class Tree3 {
public:
    Tree3() {
        if (const struct passwd* pw = ::getpwnam("nobody")) {
            user_ = pw->pw_uid;
            const struct group* gr = ::getgrnam("nogroup");
            userGroup_ = gr ? gr->gr_gid : pw->pw_gid;
        }
        for (uid_t uid = 61000; uid < 62000 && third_ == 0; ++uid)
            if (!::getpwuid(uid) && !::getgrgid(uid)) third_ = uid;
        // What only root may read, and root's own folder.
        folder("secret", 0, 0700);
        file("secret/secret.ini", kRootOnlyIni, 0, 0600);
        file("secret/user.reg", kRootOnlyRegistry, 0, 0600);
        folder("rootdir", 0, 0700);
        file("rootdir/win.ini", "root's own\r\n", 0, 0600);
    }
    Tree3(const Tree3&) = delete;
    Tree3& operator=(const Tree3&) = delete;

    bool ready() const { return user_ != 0 && third_ != 0; }
    uid_t user() const { return user_; }
    uid_t third() const { return third_; }
    std::string path(const std::string& rel) const { return base_ + "/" + rel; }

    void folder(const std::string& rel, uid_t owner, mode_t mode) const {
        stdfs::create_directories(path(rel));
        own(rel, owner);
        ::chmod(path(rel).c_str(), mode);
    }
    void file(const std::string& rel, const std::string& bytes, uid_t owner, mode_t mode = 0644) const {
        fixtures::writeHostFile(path(rel), bytes);
        own(rel, owner);
        ::chmod(path(rel).c_str(), mode);
    }
    void link(const std::string& rel, const std::string& target, uid_t owner) const {
        stdfs::create_symlink(target[0] == '/' ? target : path(target), path(rel));
        own(rel, owner);
    }
    // A small drive at `rel` whose folders and files `owner` owns, and whose
    // WIN.INI only `owner` may read.
    void drive(const std::string& rel, uid_t owner, const std::string& windows = "WINDOWS") const {
        folder(rel, owner, 0755);
        folder(rel + "/" + windows + "/SYSTEM", owner, 0755);
        folder(rel + "/" + windows, owner, 0755);
        folder(rel + "/" + windows + "/TORUMEK", owner, 0755);
        file(rel + "/" + windows + "/WIN.INI", "[windows]\r\nload=\r\n", owner, 0600);
        file(rel + "/" + windows + "/SYSTEM.INI", "[boot]\r\nshell=progman.exe\r\n", owner);
    }
    // A Wine prefix folder of the the user's at `rel`, registry files and all,
    // without its drive_c.
    void prefixFolder(const std::string& rel) const {
        folder(rel, user_, 0755);
        file(rel + "/system.reg", kRegistry, user_);
        file(rel + "/userdef.reg", kRegistry, user_);
    }

    ProgramRun run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                   const std::string& cwd) const {
        std::vector<std::string> env{"HOME=" + path("roothome"), "XDG_CACHE_HOME=" + path("roothome/cache"),
                                     "XDG_CONFIG_HOME=" + path("roothome/config"), "PATH=/usr/bin:/bin"};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        return runTorumek(args, env, cwd.empty() ? std::string("/") : path(cwd), std::chrono::seconds(120));
    }
    Tree all() const { return snapshot(base_); }

    // `rel` becomes `owner`'s, in that owner's group unless `group` says.
    void own(const std::string& rel, uid_t owner, std::optional<gid_t> group = std::nullopt) const {
        const gid_t g = group ? *group : owner == 0 ? 0 : owner == user_ ? userGroup_ : owner;
        if (::lchown(path(rel).c_str(), owner, g) != 0) throw std::runtime_error("lchown " + rel);
    }

private:
    RootTempFolder tree_{"torumek-walk"};
    const std::string& base_ = tree_.str();
    uid_t user_ = 0;
    gid_t userGroup_ = 0;
    uid_t third_ = 0;
};

enum class Outcome {
    Refused,    // status 2, one line naming the component, nothing written
    TakesUser,  // runs as nobody: whatever it wrote, nobody owns, and only in the store
};

struct WalkCase {
    const char* label;
    // Lays the tree out; gives the arguments after the program's name.
    std::function<std::vector<std::string>(const Tree3&)> layOut;
    Outcome outcome;
    const char* namedInRefusal;         // below the tree; what the one line names
    const char* store;                  // below the tree; where the run may write
    std::vector<std::string> env = {};  // "WINEPREFIX=" + the tree's path of it, with "@" for the tree
    const char* cwd = "";               // below the tree; "" for "/"
};

void PrintTo(const WalkCase& row, std::ostream* os) { *os << row.label; }

std::string withTree(const Tree3& t, const std::string& text) {
    const std::size_t at = text.find('@');
    return at == std::string::npos ? text : text.substr(0, at) + t.path(text.substr(at + 1));
}

// The user's prefix whose drive_c is the user's link to a root folder of
// mode 1777 holding the user's windows, its user.reg linked to a root file.
void layPrefixBehindAStickyLink(const Tree3& t) {
    t.prefixFolder("home-u/pfx");
    t.link("home-u/pfx/user.reg", "secret/user.reg", t.user());
    t.folder("shared/dc", 0, 01777);
    t.drive("shared/dc", t.user(), "windows");
    ::chmod(t.path("shared/dc").c_str(), 01777);
    t.own("shared/dc", 0);
    t.link("home-u/pfx/drive_c", "shared/dc", t.user());
}

// A root-owned drive root holding the user's WINDOWS, its WIN.INI the
// user's link to a root-only file.
void layRootDriveAroundAUsersWindows(const Tree3& t) {
    t.drive("rootdrv", t.user());
    t.own("rootdrv", 0);
    std::filesystem::remove(t.path("rootdrv/WINDOWS/WIN.INI"));
    t.link("rootdrv/WINDOWS/WIN.INI", "secret/secret.ini", t.user());
}

const WalkCase kCases[] = {
    {"the user's link to a root drive in a sticky folder",
     [](const Tree3& t) {
         // A drive root made there, its WIN.INI and store pointed at what
         // only root may read.
         t.folder("shared", 0, 01777);
         t.folder("shared/drv/WINDOWS/SYSTEM", 0, 0755);
         t.link("shared/drv/WINDOWS/WIN.INI", "secret/secret.ini", 0);
         t.file("shared/drv/WINDOWS/SYSTEM.INI", "[boot]\r\n", 0);
         t.link("shared/drv/WINDOWS/TORUMEK", "rootdir", 0);
         t.folder("home-u", t.user(), 0755);
         t.link("home-u/dos", "shared/drv", t.user());
         return std::vector<std::string>{"--root", t.path("home-u/dos"), "--check"};
     },
     Outcome::TakesUser, "", "shared/drv/WINDOWS/TORUMEK"},
    {"prefix whose drive_c links to a root sticky folder and whose user.reg to a root file",
     [](const Tree3& t) {
         layPrefixBehindAStickyLink(t);
         return std::vector<std::string>{"--root", t.path("home-u/pfx"), "--check"};
     },
     Outcome::TakesUser, "", "shared/dc/windows/TORUMEK"},
    {"the same prefix named by WINEPREFIX",
     [](const Tree3& t) {
         layPrefixBehindAStickyLink(t);
         return std::vector<std::string>{"--check"};
     },
     Outcome::TakesUser,
     "",
     "shared/dc/windows/TORUMEK",
     {"WINEPREFIX=@home-u/pfx"}},
    {"the user's prefix folder around a root-owned drive_c",
     [](const Tree3& t) {
         t.prefixFolder("home-u/pfx");
         t.link("home-u/pfx/user.reg", "secret/user.reg", t.user());
         t.drive("home-u/pfx/drive_c", t.user(), "windows");
         t.own("home-u/pfx/drive_c", 0);
         return std::vector<std::string>{"--root", t.path("home-u/pfx"), "--check"};
     },
     Outcome::TakesUser, "", "home-u/pfx/drive_c/windows/TORUMEK"},
    {"root-owned drive root around a user's WINDOWS",
     [](const Tree3& t) {
         layRootDriveAroundAUsersWindows(t);
         return std::vector<std::string>{"--root", t.path("rootdrv"), "--check"};
     },
     Outcome::TakesUser, "", "rootdrv/WINDOWS/TORUMEK"},
    {"the current folder in a user's WINDOWS below a root-owned drive root",
     [](const Tree3& t) {
         layRootDriveAroundAUsersWindows(t);
         return std::vector<std::string>{"--check"};
     },
     Outcome::TakesUser,
     "",
     "rootdrv/WINDOWS/TORUMEK",
     {},
     "rootdrv/WINDOWS"},
    {"the user's link to a third user's drive",
     [](const Tree3& t) {
         t.folder("third", t.third(), 0755);
         t.drive("third/c", t.third());
         t.file("third/c/WINDOWS/WIN.INI", kRootOnlyIni, t.third(), 0600);
         t.folder("home-u", t.user(), 0755);
         t.link("home-u/dos", "third/c", t.user());
         return std::vector<std::string>{"--root", t.path("home-u/dos"), "--check"};
     },
     Outcome::Refused, "third", ""},
    {"a trace over a user's link to a third user's drive",
     [](const Tree3& t) {
         t.folder("third", t.third(), 0755);
         t.drive("third/c", t.third());
         t.folder("home-u", t.user(), 0755);
         t.link("home-u/dos", "third/c", t.user());
         return std::vector<std::string>{
             "--root", t.path("home-u/dos"), "--trace", "--", "sh", "-c", "id > " + t.path("third/c/WINDOWS/ID.TXT")};
     },
     Outcome::Refused, "third", ""},
    {"a third user's drive in a user's folder",
     [](const Tree3& t) {
         t.folder("home-u", t.user(), 0755);
         t.drive("home-u/c", t.third());
         t.file("home-u/c/WINDOWS/WIN.INI", kRootOnlyIni, t.third(), 0600);
         return std::vector<std::string>{"--root", t.path("home-u/c"), "--check"};
     },
     Outcome::Refused, "home-u/c", ""},
    {"a user's drive in a folder everyone can write, without the sticky bit",
     [](const Tree3& t) {
         t.folder("open", 0, 0777);
         t.drive("open/drv", t.user());
         return std::vector<std::string>{"--root", t.path("open/drv"), "--check"};
     },
     Outcome::Refused, "open", ""},
    {"a user's store its group can write, a group of others",
     [](const Tree3& t) {
         t.drive("drv", t.user());
         t.own("drv/WINDOWS/TORUMEK", t.user(), 0);
         ::chmod(t.path("drv/WINDOWS/TORUMEK").c_str(), 0775);
         return std::vector<std::string>{"--root", t.path("drv"), "--check"};
     },
     Outcome::Refused, "drv/WINDOWS/TORUMEK", ""},
    {"a user's link through a folder everyone can write",
     [](const Tree3& t) {
         t.folder("open", t.user(), 0777);
         t.drive("open/drv", t.user());
         t.folder("home-u", t.user(), 0755);
         t.link("home-u/dos", "open/drv", t.user());
         return std::vector<std::string>{"--root", t.path("home-u/dos"), "--check"};
     },
     Outcome::Refused, "open", ""},
    {"a user's drive in a sticky folder everyone can write",
     [](const Tree3& t) {
         t.folder("shared", 0, 01777);
         t.drive("shared/drv", t.user());
         return std::vector<std::string>{"--root", t.path("shared/drv"), "--check"};
     },
     Outcome::TakesUser, "", "shared/drv/WINDOWS/TORUMEK"},
    {"a user's drive its own group alone can write",
     [](const Tree3& t) {
         t.drive("drv", t.user());
         ::chmod(t.path("drv").c_str(), 0775);
         ::chmod(t.path("drv/WINDOWS/TORUMEK").c_str(), 0775);
         return std::vector<std::string>{"--root", t.path("drv"), "--check"};
     },
     Outcome::TakesUser, "", "drv/WINDOWS/TORUMEK"},
};

class PathWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(PathWalk, NothingOfRootsOrAThirdUsersReachesTheStoreAndNothingElseMoves) {
    const WalkCase& row = GetParam();
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: a root run over users' folders";
    Tree3 t;
    if (!t.ready()) GTEST_SKIP() << "no user nobody, or no free uid for a third user";
    std::vector<std::string> args = row.layOut(t);
    std::vector<std::string> env;
    for (const std::string& e : row.env) env.push_back(withTree(t, e));
    const Tree before = t.all();

    const ProgramRun run = t.run(args, env, row.cwd);

    ASSERT_FALSE(run.timedOut);
    ASSERT_GE(run.status, 0) << "killed";
    const std::vector<std::string> lines = outputLines(run.err);
    ASSERT_LE(lines.size(), 1u) << run.err;
    const Tree after = t.all();
    if (row.outcome == Outcome::Refused) {
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        ASSERT_EQ(lines.size(), 1u) << run.out;
        const std::string named = t.path(row.namedInRefusal);
        EXPECT_TRUE(lines[0].find(named + " ") != std::string::npos || lines[0].find(named + ":") != std::string::npos)
            << lines[0] << "\ndoes not name " << named;
        EXPECT_TRUE(after == before) << "a refused run changed the tree";
        return;
    }
    // Of root's and the third user's, nothing anywhere but where it was.
    for (const std::string& holder : fixtures::holdersOfSecret(after))
        EXPECT_TRUE(holder.rfind(t.path("secret/"), 0) == 0 || holder.rfind(t.path("third/"), 0) == 0) << holder;
    const std::string store = t.path(row.store);
    for (const auto& [path, entry] : after) {
        const auto was = before.find(path);
        if (was != before.end() && was->second == entry) continue;
        EXPECT_TRUE(path == store || path.rfind(store + "/", 0) == 0) << path << " changed outside the store";
        EXPECT_EQ(entry.owner, t.user()) << path << " was written by another than the drive's owner";
    }
    for (const auto& [path, entry] : before) EXPECT_TRUE(after.count(path)) << path << " went";
}

INSTANTIATE_TEST_SUITE_P(RootRun, PathWalk, ::testing::ValuesIn(kCases), fixtures::rowLabel<WalkCase>);

// Where the run took the owner's identity, the undo command it prints works
// for root, who started it, and a store root made says whose it is.
TEST(RootRun, TellsRootTheIdentityItTook) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: a root run over a user's drive";
    Tree3 t;
    if (!t.ready()) GTEST_SKIP() << "no user nobody";
    t.drive("drv", t.user());
    t.own("drv/WINDOWS/TORUMEK", 0);
    const ProgramRun run = t.run({"--root", t.path("drv"), "--check"}, {}, "");
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    ASSERT_EQ(outputLines(run.err).size(), 1u) << run.err;
    for (const std::string& part : {std::string("the run took the identity of nobody (uid 65534)"),
                                    t.path("drv/WINDOWS/TORUMEK") + " belongs to root",
                                    "chown -R nobody: " + t.path("drv/WINDOWS/TORUMEK"), std::string("--as-root")})
        EXPECT_NE(run.err.find(part), std::string::npos) << part << "\nnot in: " << run.err;
}

// A store that is not there yet: the line says how root makes it as the
// user, and the store made so serves the next run.
TEST(RootRun, SaysHowToMakeTheStoreAsTheOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: a root run over a user's drive";
    Tree3 t;
    if (!t.ready()) GTEST_SKIP() << "no user nobody";
    t.drive("drv", t.user());
    std::filesystem::remove(t.path("drv/WINDOWS/TORUMEK"));
    const ProgramRun missing = t.run({"--root", t.path("drv"), "--check"}, {}, "");
    EXPECT_EQ(missing.status, 2) << missing.err;
    const std::string lead = "make it as that user: ";
    const std::size_t at = missing.err.find(lead);
    ASSERT_NE(at, std::string::npos) << missing.err;
    const std::string command = missing.err.substr(at + lead.size(), missing.err.find('\n', at) - at - lead.size());
    EXPECT_EQ(command, "runuser -u nobody -- mkdir " + t.path("drv/WINDOWS/TORUMEK"));

    ASSERT_EQ(fixtures::runProgram({"sh", "-c", command}, {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"}).status, 0);
    const ProgramRun made = t.run({"--root", t.path("drv"), "--check"}, {}, "");
    EXPECT_EQ(made.status, 0) << made.err;
    struct stat st {};
    ASSERT_EQ(::stat(t.path("drv/WINDOWS/TORUMEK/WIN.INI").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, t.user());
}

// The undo command a root run over a user's prefix prints works when root,
// who started the run, pastes it: wine runs as the prefix's owner, on that
// prefix (a stand-in for wine says who ran it and where).
TEST(RootRun, PrintsAnUndoCommandThatRunsWineAsThePrefixsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: a root run over a user's prefix";
    Tree3 t;
    if (!t.ready()) GTEST_SKIP() << "no user nobody";
    t.prefixFolder("home-u/pfx");
    const std::string user =
        "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win32\n\n"
        "[Software\\\\Torumek] 1700000000\n\"Kept\"=\"1\"\n";
    t.file("home-u/pfx/user.reg", user, t.user());
    t.drive("home-u/pfx/drive_c", t.user(), "windows");
    ASSERT_EQ(t.run({"--root", t.path("home-u/pfx"), "--check"}, {}, "").status, 0);
    t.file("home-u/pfx/user.reg", user + "\"Added\"=\"2\"\n", t.user());
    const ProgramRun run = t.run({"--root", t.path("home-u/pfx"), "--check"}, {}, "");
    ASSERT_EQ(run.status, 1) << run.out << run.err;
    const std::string lead = "to put the registry back as it was: ";
    const std::size_t at = run.out.find(lead);
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::string command = run.out.substr(at + lead.size(), run.out.find('\n', at) - at - lead.size());
    EXPECT_EQ(command.rfind("runuser -u nobody -- env WINEPREFIX='" + t.path("home-u/pfx") + "' wine regedit /s ", 0),
              0u)
        << command;

    t.folder("bin", 0, 0755);
    t.file("bin/wine", "#!/bin/sh\necho \"$(id -u) $WINEPREFIX $*\" > " + t.path("ran") + "\n", 0, 0755);
    t.file("ran", "", 0, 0666);
    const ProgramRun pasted =
        fixtures::runProgram({"sh", "-c", command}, {"PATH=" + t.path("bin") + ":/usr/sbin:/usr/bin:/sbin:/bin"});
    ASSERT_EQ(pasted.status, 0) << pasted.err;
    EXPECT_EQ(
        fixtures::readHostFile(t.path("ran"))
            .rfind(std::to_string(t.user()) + " " + t.path("home-u/pfx") + " regedit /s C:\\WINDOWS\\TORUMEK\\U", 0),
        0u)
        << fixtures::readHostFile(t.path("ran"));
}

}  // namespace
}  // namespace torumek
