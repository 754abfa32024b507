// The walk that says whose a root run's paths are: links judged, then their
// targets walked as the kernel would; ".." taken where the walk stands, not
// from the path's text.
#include "platform/path_owners.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "owner/root_temp_folder.h"
#include "support/table_rows.h"

namespace torumek {
namespace {

namespace stdfs = std::filesystem;
using fixtures::RootTempFolder;

constexpr uid_t kUser = 61500;   // owns "u" and what the rows give it
constexpr uid_t kOther = 61501;  // a second user

// base/u (the user's), base/r (root's) with r/x root's and r/y the other
// user's, base/o (the other user's).
class Layout {
public:
    Layout() {
        for (const char* dir : {"u", "r/x", "r/y", "o"}) stdfs::create_directories(path(dir));
        own("u", kUser);
        own("r/y", kOther);
        own("o", kOther);
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    std::string path(const std::string& rel) const { return base_ + "/" + rel; }
    void own(const std::string& rel, uid_t uid, gid_t gid = 0) const {
        if (::lchown(path(rel).c_str(), uid, gid) != 0) throw std::runtime_error("lchown " + rel);
    }
    void link(const std::string& rel, const std::string& target, uid_t owner) const {
        stdfs::create_symlink(target, path(rel));
        own(rel, owner);
    }

private:
    RootTempFolder tree_{"torumek-owners"};
    const std::string& base_ = tree_.str();
};

struct OwnersCase {
    const char* label;
    void (*layOut)(const Layout&);
    const char* path;          // below the layout
    uid_t owner;               // 0: root's alone
    const char* ownerWhere;    // below the layout: where the owner was seen first
    const char* refusalNames;  // below the layout; "" when not refused
    const char* refusalSays;
    bool endsOnFolder;
};

void PrintTo(const OwnersCase& row, std::ostream* os) { *os << row.label; }

void nothing(const Layout&) {}

const OwnersCase kCases[] = {
    {"root's folders alone", nothing, "r/x", 0, "", "", "", true},
    {"a folder of the user's", nothing, "u", kUser, "u", "", "", true},
    {"the user's link to a root folder", [](const Layout& l) { l.link("u/l", l.path("r/x"), kUser); }, "u/l", kUser,
     "u", "", "", true},
    {"a root link to a root folder keeps root", [](const Layout& l) { l.link("r/l", "x", 0); }, "r/l", 0, "", "", "",
     true},
    {"a root link to the user's folder", [](const Layout& l) { l.link("r/l", "../u", 0); }, "r/l", kUser, "u", "", "",
     true},
    // Read as text, u/l/../y is u/y, which is not there; the kernel takes
    // r/y, the other user's.
    {"dot-dot after a link is the target's parent", [](const Layout& l) { l.link("u/l", l.path("r/x"), kUser); },
     "u/l/../y", 0, "", "r/y", "belongs to", false},
    {"a link to the other user's folder", [](const Layout& l) { l.link("u/l", "../o", kUser); }, "u/l", 0, "", "o",
     "belongs to", false},
    {"links in a loop",
     [](const Layout& l) {
         l.link("r/a", "b", 0);
         l.link("r/b", "a", 0);
     },
     "r/a", 0, "", "r/a", "Too many levels of symbolic links", false},
    {"a missing folder ends the path", nothing, "u/missing/deeper", kUser, "u", "", "", false},
    {"a folder everyone can write", [](const Layout& l) { ::chmod(l.path("r/x").c_str(), 0777); }, "r/x", 0, "", "r/x",
     "without the sticky bit (mode 0777)", false},
    {"a sticky folder everyone can write", [](const Layout& l) { ::chmod(l.path("r/x").c_str(), 01777); }, "r/x", 0, "",
     "", "", true},
    {"a folder a group of others can write",
     [](const Layout& l) {
         l.own("u", kUser, 100);
         ::chmod(l.path("u").c_str(), 0775);
     },
     "u", 0, "", "u", "(mode 0775)", false},
};

class PathOwnersWalk : public ::testing::TestWithParam<OwnersCase> {};

TEST_P(PathOwnersWalk, JudgesEachComponentAsTheKernelReachesIt) {
    const OwnersCase& row = GetParam();
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: folders of other users";
    if (::getpwuid(kUser) || ::getpwuid(kOther)) GTEST_SKIP() << "the test's uids have accounts here";
    Layout l;
    row.layOut(l);

    const Result<PathOwners, ErrorLine> judged = judgePathOwners({l.path(row.path)});

    if (*row.refusalNames) {
        ASSERT_FALSE(judged.ok());
        const std::string& line = judged.error().line;
        EXPECT_TRUE(line.rfind("torumek: " + l.path(row.refusalNames) + " ", 0) == 0 ||
                    line.rfind("torumek: " + l.path(row.refusalNames) + ":", 0) == 0)
            << line;
        EXPECT_NE(line.find(row.refusalSays), std::string::npos) << line;
        return;
    }
    ASSERT_TRUE(judged.ok()) << judged.error().line;
    if (row.owner == 0) {
        EXPECT_FALSE(judged->owner.has_value()) << (judged->owner ? judged->owner->where : std::string());
    } else {
        ASSERT_TRUE(judged->owner.has_value());
        EXPECT_EQ(judged->owner->uid, row.owner);
        EXPECT_EQ(judged->owner->where, l.path(row.ownerWhere));
    }
    ASSERT_EQ(judged->folders.size(), row.endsOnFolder ? 1u : 0u);
    if (row.endsOnFolder) {
        EXPECT_EQ(judged->folders[0].lookedUpAgain(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Walk, PathOwnersWalk, ::testing::ValuesIn(kCases), fixtures::rowLabel<OwnersCase>);

// A path the walk judged and that was swapped after it is no longer the
// folder held open.
TEST(PathOwnersWalk, TellsAFolderSwappedAfterTheWalk) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: folders of other users";
    Layout l;
    l.link("u/l", l.path("r/x"), kUser);
    const Result<PathOwners, ErrorLine> judged = judgePathOwners({l.path("u/l")});
    ASSERT_TRUE(judged.ok()) << judged.error().line;
    ASSERT_EQ(judged->folders.size(), 1u);
    stdfs::remove(l.path("u/l"));
    stdfs::create_symlink(l.path("r/y"), l.path("u/l"));
    EXPECT_EQ(judged->folders[0].lookedUpAgain(), "changed while the run took the identity of its owner");
}

}  // namespace
}  // namespace torumek
