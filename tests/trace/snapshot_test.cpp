// Two snapshots of a real tree in a temp directory, the first kept in its unnamed file, merged into what
// changed between them.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "watch/trace/snapshot_compare.h"

namespace torumek {
namespace {

using fixtures::TempDrive;

// `order` is compared for equality, so a row holds exactly -1, 0 or 1, not just a value of the
// right sign.
struct PathOrderRow {
    const char* label;
    const char* a;
    const char* b;
    int order;
};

class PathOrder : public ::testing::TestWithParam<PathOrderRow> {};

// Each pair is also compared the other way round and must give the negated result. A merge of two
// sorted lists relies on that symmetry.
TEST_P(PathOrder, FolderContentsComeRightAfterTheFolderName) {
    const PathOrderRow& row = GetParam();
    EXPECT_EQ(comparePaths(row.a, row.b), row.order);
    EXPECT_EQ(comparePaths(row.b, row.a), -row.order);
}

// In plain byte order '-' (0x2D) and '.' (0x2E) come before '/' (0x2F), which would put "a-c"
// ahead of "a/b". The first two rows demand the opposite, so that a folder's contents stay
// together. The row with 0xE3 needs bytes compared as unsigned: as a signed char it would be
// negative and sort before 'z'.
INSTANTIATE_TEST_SUITE_P(Snapshot, PathOrder,
                         ::testing::Values(PathOrderRow{"slash before dash", "a/b", "a-c", -1},
                                           PathOrderRow{"slash before dot", "a/z", "a.b", -1},
                                           PathOrderRow{"prefix first", "a", "a/b", -1},
                                           PathOrderRow{"byte order", "A", "a", -1},
                                           PathOrderRow{"high bytes after ascii", "z", "\xe3\x81\x82", -1},
                                           PathOrderRow{"same", "x/y", "x/y", 0}),
                         fixtures::rowLabel<PathOrderRow>);

// Keeps the paths in the order the walk delivers them, since the callers check order as well as
// content. A failed walk is reported but does not end the test; the paths gathered until then are
// still returned.
std::vector<std::string> walked(const SnapshotScope& scope) {
    std::vector<std::string> paths;
    SnapshotFailure failure;
    EXPECT_TRUE(takeSnapshot(
        scope,
        [&](const SnapshotEntry& e) {
            paths.push_back(e.path);
            return true;
        },
        failure))
        << failure.path << ": " << failure.reason;
    return paths;
}

TEST(Snapshot, WalkComesInMergeOrderLeavesOutTheStoreAndFollowsNoLink) {
    TempDrive drive;
    for (const char* f : {"a-b", "a.b", "a/x", "a/b/c", "WINDOWS/.hidden", "WINDOWS/TORUMEK/DATE.DAT"})
        drive.write(f, "1");
    drive.mkdir("outside");
    // Reachable by its own path and through a/link. Were the link followed, a/link/secret would be
    // listed too.
    drive.write("outside/secret", "s");
    ASSERT_EQ(::symlink((drive.root() + "/outside").c_str(), (drive.root() + "/a/link").c_str()), 0);
    ::rmdir((drive.root() + "/WINDOWS/SYSTEM").c_str());

    SnapshotScope scope{drive.root(), true, {drive.host("WINDOWS/TORUMEK")}, {}};
    const std::vector<std::string> paths = walked(scope);
    std::vector<std::string> sorted = paths;
    // Sorted by comparePaths and not by std::string's own order, which would put a-b and a.b
    // before a/x.
    std::sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) { return comparePaths(x, y) < 0; });
    EXPECT_EQ(paths, sorted);
    // The link counts as an entry itself, while folders give none of their own. WINDOWS leads
    // because 'W' is a lower byte than 'a'.
    EXPECT_EQ(paths,
              (std::vector<std::string>{"WINDOWS/.hidden", "a/b/c", "a/link", "a/x", "a-b", "a.b", "outside/secret"}));
}

TEST(Snapshot, WatchedFoldersGiveTheirOrdinaryFilesOnly) {
    TempDrive drive;
    drive.write("WINDOWS/WIN.INI", "w");
    drive.write("WINDOWS/.hidden", "h");
    drive.write("WINDOWS/SYSTEM/A.DRV", "a");
    drive.write("WINDOWS/SYSTEM/DEEP/B.DRV", "b");
    drive.write("APPS/C.EXE", "c");
    // With the flag false only files directly in the listed folders count: DEEP/B.DRV and
    // APPS/C.EXE drop out, and so does .hidden, which the full walk does list. The result follows
    // path order, not the order of this list, so SYSTEM/A.DRV precedes WIN.INI.
    SnapshotScope scope{drive.root(), false, {}, {"WINDOWS", "WINDOWS/SYSTEM"}};
    EXPECT_EQ(walked(scope), (std::vector<std::string>{"WINDOWS/SYSTEM/A.DRV", "WINDOWS/WIN.INI"}));
}

// Names starting with a dot are kept, except "." and "..", because the snapshot file is created
// with the prefix ".torumek-" and would otherwise go unnoticed. A folder that cannot be opened
// also gives an empty list.
std::vector<std::string> storeEntries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    while (const dirent* e = d ? ::readdir(d) : nullptr)
        if (e->d_name[0] != '.' || (std::string(e->d_name) != "." && std::string(e->d_name) != ".."))
            names.push_back(e->d_name);
    if (d) ::closedir(d);
    return names;
}

// `change` runs between the two snapshots; `expected` must list the differences in the order they
// are reported.
struct ChangeRow {
    const char* label;
    std::function<void(TempDrive&)> change;
    std::vector<std::string> expected;  // "+path", "-path", "~path size|time|replaced"
};

// A missing `before` means added, a missing `after` deleted; at least one must be set. The flags
// are written in the fixed order size, time, replaced, so expected strings must use it too.
std::string describe(const SnapshotDifference& d) {
    if (!d.before) return "+" + d.after->path;
    if (!d.after) return "-" + d.before->path;
    std::string s = "~" + d.after->path;
    if (d.change & kChangedSize) s += " size";
    if (d.change & kChangedTime) s += " time";
    if (d.change & kReplaced) s += " replaced";
    return s;
}

class SnapshotChanges : public ::testing::TestWithParam<ChangeRow> {};

TEST_P(SnapshotChanges, AreTheDifferencesOfTheTwoSnapshots) {
    TempDrive drive;
    drive.write("Program Files/App/app.exe", "program");
    drive.write("Program Files/App/data/keep.dat", "keep");
    drive.write("WINDOWS/WIN.INI", "[windows]\r\n");
    drive.write("WINDOWS/SYSTEM/OLD.DRV", "old");
    // A known time lets one row move it by exactly 5 seconds and others set the same value again.
    drive.setMtime("WINDOWS/WIN.INI", 1000000000);
    const SnapshotScope scope{drive.root(), true, {drive.host("WINDOWS/TORUMEK")}, {}};

    Result<SnapshotFile> before = SnapshotFile::create(drive.host("WINDOWS/TORUMEK"), ".torumek-");
    ASSERT_TRUE(before) << before.error().error;
    // The first snapshot has no name a run's clean-up could remove meanwhile.
    EXPECT_EQ(storeEntries(drive.host("WINDOWS/TORUMEK")), std::vector<std::string>{});
    SnapshotFailure failure;
    ASSERT_TRUE(takeSnapshot(
        scope, [&](const SnapshotEntry& e) { return before->append(e); }, failure));
    // Writing must be finished before the tree changes and the file is read back for the
    // comparison.
    ASSERT_TRUE(before->finishWriting());

    GetParam().change(drive);
    std::vector<std::string> found;
    ASSERT_TRUE(compareWithSnapshot(
        drive.fs(), *before, scope, [&](const SnapshotDifference& d) { found.push_back(describe(d)); }, failure))
        << failure.path << ": " << failure.reason;
    EXPECT_EQ(found, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Snapshot, SnapshotChanges,
    ::testing::Values(
        ChangeRow{"nothing", [](TempDrive&) {}, {}},
        ChangeRow{"store files are not seen", [](TempDrive& d) { d.writeStore("L261220.CHK", "x"); }, {}},
        ChangeRow{"added deep and deleted",
                  [](TempDrive& d) {
                      // The new folder `sub` gives no line, only the file in it.
                      d.write("Program Files/App/data/sub/new.dll", "n");
                      d.remove("WINDOWS/SYSTEM/OLD.DRV");
                  },
                  {"+Program Files/App/data/sub/new.dll", "-WINDOWS/SYSTEM/OLD.DRV"}},
        ChangeRow{
            "time only", [](TempDrive& d) { d.setMtime("WINDOWS/WIN.INI", 1000000005); }, {"~WINDOWS/WIN.INI time"}},
        ChangeRow{"content and size, time put back",
                  [](TempDrive& d) {
                      // Grows the file from 11 to 23 bytes. With the time restored below, size
                      // alone has to reveal the change.
                      d.write("WINDOWS/WIN.INI", "[windows]\r\nload=x.exe\r\n");
                      d.setMtime("WINDOWS/WIN.INI", 1000000000);
                  },
                  {"~WINDOWS/WIN.INI size"}},
        ChangeRow{"same size and time in a new file",
                  [](TempDrive& d) {
                      // Made while the old one still stands, so it cannot take its inode.
                      d.write("WINDOWS/WIN.NEW", "[WINDOWS]\r\n");
                      // Size (11 bytes) and time now equal the old file's, so only its identity
                      // differs. After the rename WIN.NEW is gone, so it is not reported as added.
                      d.setMtime("WINDOWS/WIN.NEW", 1000000000);
                      ASSERT_EQ(::rename(d.host("WINDOWS/WIN.NEW").c_str(), d.host("WINDOWS/WIN.INI").c_str()), 0);
                  },
                  {"~WINDOWS/WIN.INI replaced"}},
        ChangeRow{"a folder gone with its files",
                  [](TempDrive& d) {
                      // The file goes first because rmdir removes only empty folders.
                      d.remove("Program Files/App/data/keep.dat");
                      ::rmdir(d.host("Program Files/App/data").c_str());
                  },
                  {"-Program Files/App/data/keep.dat"}}),
    fixtures::rowLabel<ChangeRow>);

}  // namespace
}  // namespace torumek
