#include "platform/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/attribute_cache.h"
#include "platform/usable_cpus.h"
#include "support/faulty_file_system.h"
#include "support/table_rows.h"
#include "support/temp_dir.h"

namespace torumek {
namespace {

namespace stdfs = std::filesystem;

struct Listed {
    std::string name;
    timespec modified{};
    bool operator==(const Listed& o) const {
        return name == o.name && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

void PrintTo(const Listed& l, std::ostream* os) { *os << l.name; }

// A fresh directory as the listing takes it, a host path string.
class TempFolder {
public:
    const std::string& path() const { return path_; }

private:
    fixtures::TempDir dir_;
    std::string path_ = dir_.path().string();
};

void touch(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ::close(fd);
}

bool setDosAttributes(const std::string& path, const char* value) {
    return ::setxattr(path.c_str(), "user.DOSATTRIB", value, std::char_traits<char>::length(value), 0) == 0;
}

struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// What the listing must give, worked out the slow way: every entry in the
// host's order, one look-up after another.
std::vector<Listed> expectedListing(const std::string& dir) {
    std::vector<Listed> out;
    DIR* d = ::opendir(dir.c_str());
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name[0] == '.') continue;
        struct stat st {};
        if (::stat((dir + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        char value[32] = {};
        if (::getxattr((dir + "/" + name).c_str(), "user.DOSATTRIB", value, sizeof value - 1) > 0 &&
            (std::strtoul(value, nullptr, 0) & 0x6) != 0)
            continue;
        out.push_back({name, st.st_mtim});
    }
    ::closedir(d);
    return out;
}

std::vector<Listed> listing(const std::string& dir, const AttributeCacheSettings* cache = nullptr,
                            FsError* status = nullptr) {
    std::vector<Listed> out;
    const FsError s = forEachOrdinaryFile(
        dir, true, {},
        [&](std::string_view name, const struct stat& st) {
            out.push_back({std::string(name), st.st_mtim});
            return true;
        },
        cache);
    if (status) *status = s;
    return out;
}

bool listed(const std::vector<Listed>& files, const std::string& name) {
    return std::any_of(files.begin(), files.end(), [&](const Listed& l) { return l.name == name; });
}

// A directory of several thousand files, more than one batch, with every
// kind of entry that must be left out among them.
TEST(DirectoryListing, BigDirectoryGivesWhatOneLookUpAfterAnotherGives) {
    TempFolder dir;
    const std::string& d = dir.path();
    for (int i = 0; i < 5000; ++i) touch(d + "/F" + std::to_string(i) + ".EXE");
    stdfs::create_directory(d + "/SUBDIR");
    touch(d + "/.hidden");
    stdfs::create_symlink(d + "/F7.EXE", d + "/LINK.EXE");
    stdfs::create_symlink(d + "/GONE.EXE", d + "/DANGLING.EXE");
    stdfs::create_directory_symlink(d + "/SUBDIR", d + "/DIRLINK");
    const bool attributes = setDosAttributes(d + "/F10.EXE", "0x2") && setDosAttributes(d + "/F4000.EXE", "0x4") &&
                            setDosAttributes(d + "/F20.EXE", "0x1");

    const std::vector<Listed> expected = expectedListing(d);
    ASSERT_EQ(expected.size(), attributes ? 4999u : 5001u);
    FsError status = FsStatus::Failed;
    EXPECT_EQ(listing(d, nullptr, &status), expected);
    EXPECT_EQ(status, FsStatus::Ok);

    // The same with the attribute cache: the run that writes it and the one
    // that reads it.
    TempFolder cacheFolder;
    const AttributeCacheSettings cache{cacheFolder.path(), 0};
    EXPECT_EQ(listing(d, &cache), expected);
    EXPECT_TRUE(stdfs::exists(attributeCachePath(cache.folder, statOf(d))));
    EXPECT_EQ(listing(d, &cache), expected);
    if (attributes) {
        EXPECT_TRUE(listed(expected, "F20.EXE")) << "a read-only file is an ordinary one";
    }
}

std::size_t threadsOfThisProcess() {
    return static_cast<std::size_t>(std::distance(stdfs::directory_iterator("/proc/self/task"), {}));
}

// The CPUs a listing may use, and the threads it starts: none beside its own
// when the run is held to one CPU.
struct AffinityCase {
    const char* label;
    int cpus;
};

void PrintTo(const AffinityCase& c, std::ostream* os) { *os << c.label; }

class ListingAffinity : public ::testing::TestWithParam<AffinityCase> {};

TEST_P(ListingAffinity, HelperThreadsFollowTheCpusTheRunMayUse) {
    cpu_set_t saved;
    ASSERT_EQ(::sched_getaffinity(0, sizeof saved, &saved), 0);
    if (CPU_COUNT(&saved) < GetParam().cpus) GTEST_SKIP() << "fewer CPUs than the case needs";
    cpu_set_t held;
    CPU_ZERO(&held);
    int taken = 0;
    for (std::size_t cpu = 0; cpu < static_cast<std::size_t>(CPU_SETSIZE) && taken < GetParam().cpus; ++cpu)
        if (CPU_ISSET(cpu, &saved)) {
            CPU_SET(cpu, &held);
            ++taken;
        }
    ASSERT_EQ(::sched_setaffinity(0, sizeof held, &held), 0);
    EXPECT_EQ(usableCpus(), static_cast<unsigned>(GetParam().cpus));

    TempFolder dir;
    for (int i = 0; i < 3000; ++i) touch(dir.path() + "/F" + std::to_string(i) + ".EXE");
    const std::size_t before = threadsOfThisProcess();
    std::size_t most = 0;
    const FsError status = forEachOrdinaryFile(
        dir.path(), true, nullptr,
        [&](std::string_view, const struct stat&) {
            most = std::max(most, threadsOfThisProcess());
            return true;
        },
        nullptr);
    ::sched_setaffinity(0, sizeof saved, &saved);
    EXPECT_EQ(status, FsStatus::Ok);
    EXPECT_EQ(most - before, static_cast<std::size_t>(std::min(GetParam().cpus - 1, 3)));
}

INSTANTIATE_TEST_SUITE_P(DirectoryListing, ListingAffinity,
                         ::testing::Values(AffinityCase{"one cpu", 1}, AffinityCase{"two cpus", 2},
                                           AffinityCase{"eight cpus", 8}),
                         torumek::fixtures::rowLabel<AffinityCase>);

TEST(DirectoryListing, StoppingTheWalkGivesTheFilesBeforeInOrder) {
    TempFolder dir;
    for (int i = 0; i < 3000; ++i) touch(dir.path() + "/F" + std::to_string(i));
    const std::vector<Listed> expected = expectedListing(dir.path());
    std::vector<Listed> seen;
    const FsError status = forEachOrdinaryFile(dir.path(), true, {}, [&](std::string_view name, const struct stat& st) {
        seen.push_back({std::string(name), st.st_mtim});
        return seen.size() < 2500;
    });
    EXPECT_EQ(status, FsStatus::Ok);
    EXPECT_EQ(seen, std::vector<Listed>(expected.begin(), expected.begin() + 2500));
}

// A cached directory whose files then change their attributes.
class AttributeCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 600; ++i) touch(file("F" + std::to_string(i)));
        if (!setDosAttributes(file("F1"), "0x0")) GTEST_SKIP() << "no user extended attributes here";
        ::removexattr(file("F1").c_str(), "user.DOSATTRIB");
    }

    std::string file(const std::string& name) const { return dir_.path() + "/" + name; }
    std::string cachePath() const { return attributeCachePath(cache_.folder, statOf(dir_.path())); }
    std::vector<Listed> list() { return listing(dir_.path(), &cache_); }

    // Changes `name` as `change` does, again until its ctime moves on, as it
    // has when a change comes later than the cached files settled.
    template <class Change>
    void changeLater(const std::string& name, Change change) {
        const struct stat before = statOf(file(name));
        for (int i = 0; i < 200; ++i) {
            change();
            const struct stat now = statOf(file(name));
            if (now.st_ctim.tv_sec != before.st_ctim.tv_sec || now.st_ctim.tv_nsec != before.st_ctim.tv_nsec) return;
            ::usleep(5000);
        }
        FAIL() << "the ctime of " << name << " never changed";
    }

    // A cache that says `name` is hidden, with its inode and ctime as they
    // are unless `inodeShift` moves the inode.
    void forgeHidden(const std::string& name, const struct stat& dirStatus, ino_t inodeShift = 0) {
        auto writer = AttributeCacheWriter::create(cachePath(), dirStatus, INT64_MAX);
        ASSERT_TRUE(writer);
        struct stat st = statOf(file(name));
        st.st_ino += inodeShift;
        writer->add(name, st, true);
        writer->commit();
    }

    TempFolder dir_, cacheFolder_;
    AttributeCacheSettings cache_{cacheFolder_.path(), 0};
};

TEST_F(AttributeCacheTest, AnAttributeSetAfterTheCacheWasWrittenIsSeen) {
    ASSERT_TRUE(listed(list(), "F5"));
    changeLater("F5", [&] { setDosAttributes(file("F5"), "0x2"); });
    EXPECT_FALSE(listed(list(), "F5"));
}

TEST_F(AttributeCacheTest, AnAttributeRemovedAfterTheCacheWasWrittenIsSeen) {
    ASSERT_TRUE(setDosAttributes(file("F5"), "0x4"));
    ASSERT_FALSE(listed(list(), "F5"));
    changeLater("F5", [&] { ::removexattr(file("F5").c_str(), "user.DOSATTRIB"); });
    EXPECT_TRUE(listed(list(), "F5"));
}

TEST_F(AttributeCacheTest, AFileReplacedUnderTheSameNameIsLookedAtAgain) {
    ASSERT_TRUE(listed(list(), "F5"));
    touch(file("NEW"));
    ASSERT_TRUE(setDosAttributes(file("NEW"), "0x2"));
    stdfs::rename(file("NEW"), file("F5"));
    EXPECT_FALSE(listed(list(), "F5"));
}

// The forged entries show that the cache is read at all, which the tests
// above could not tell from a listing that ignores it.
TEST_F(AttributeCacheTest, AnEntryThatStillHoldsIsTrusted) {
    forgeHidden("F5", statOf(dir_.path()));
    EXPECT_FALSE(listed(list(), "F5"));
}

TEST_F(AttributeCacheTest, AnEntryOfAnotherInodeIsNotTrusted) {
    forgeHidden("F5", statOf(dir_.path()), 1);
    EXPECT_TRUE(listed(list(), "F5"));
}

TEST_F(AttributeCacheTest, ADamagedEntryIsNotTrusted) {
    forgeHidden("F5", statOf(dir_.path()));
    std::fstream f(cachePath(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(-5, std::ios::end);  // the flags byte, still saying hidden
    f.put('\x03');
    f.close();
    EXPECT_TRUE(listed(list(), "F5"));
}

TEST_F(AttributeCacheTest, TheCacheOfAnotherDirectoryIsNotTrusted) {
    struct stat other = statOf(dir_.path());
    other.st_ino += 1;  // a directory that once had this one's cache file name
    forgeHidden("F5", other);
    EXPECT_TRUE(listed(list(), "F5"));
}

// What Samba writes holds more than the text: a value longer than any fixed
// buffer is read whole, not taken for no attribute.
TEST_F(AttributeCacheTest, ALongAttributeIsReadWhole) {
    // Wine writes the text with its NUL.
    std::string hidden = std::string("0x2") + '\0';
    std::string archive = std::string("0x20") + '\0';
    hidden.append(200, '\x01');
    archive.append(200, '\x01');
    ASSERT_EQ(::setxattr(file("F5").c_str(), "user.DOSATTRIB", hidden.data(), hidden.size(), 0), 0);
    ASSERT_EQ(::setxattr(file("F6").c_str(), "user.DOSATTRIB", archive.data(), archive.size(), 0), 0);
    const std::vector<Listed> files = list();
    EXPECT_FALSE(listed(files, "F5"));
    EXPECT_TRUE(listed(files, "F6"));
}

// A read that fails (a disk's EIO; ERANGE again and again, as an attribute
// that grows between the size query and the read) is no "not hidden": the
// listing fails, names the file, and the cache keeps no answer for it.
class FailedAttributeRead : public AttributeCacheTest, public ::testing::WithParamInterface<int> {};

TEST_P(FailedAttributeRead, FailsTheListingNamesTheFileAndIsNotCached) {
    const int error = GetParam();
    ASSERT_TRUE(setDosAttributes(file("F5"), "0x2"));
    std::atomic<int> failures{0};
    ListingFault fault;
    const FsError status = forEachOrdinaryFile(
        dir_.path(), true, {}, [](std::string_view, const struct stat&) { return true; }, &cache_, &fault,
        fixtures::failingAttributeRead("F5", error, &failures));
    ASSERT_GT(failures.load(), 0);
    EXPECT_EQ(status, FsStatus::Failed);
    EXPECT_EQ(fault.hostName, "F5");
    EXPECT_EQ(fault.reason, std::string("user.DOSATTRIB: ") + std::strerror(error));
    EXPECT_FALSE(stdfs::exists(cachePath()));

    FsError again = FsStatus::Failed;
    const std::vector<Listed> files = listing(dir_.path(), &cache_, &again);
    EXPECT_EQ(again, FsStatus::Ok);
    EXPECT_FALSE(listed(files, "F5"));
    EXPECT_TRUE(listed(files, "F6"));
}

INSTANTIATE_TEST_SUITE_P(Errors, FailedAttributeRead, ::testing::Values(EIO, ERANGE),
                         [](const ::testing::TestParamInfo<int>& row) {
                             return std::string(row.param == EIO ? "Eio" : "Erange");
                         });

// A cache is written only when its directory changed; that is when the
// caches of folders that are gone (or replaced by another folder of the same
// name), and those of an older version, are dropped. The others stay.
TEST_F(AttributeCacheTest, CachesOfFoldersThatAreGoneAreDropped) {
    TempFolder parent;
    const std::string gone = parent.path() + "/GONE";
    const std::string replaced = parent.path() + "/REPLACED";
    const std::string stays = parent.path() + "/STAYS";
    for (const std::string& d : {gone, replaced, stays}) {
        stdfs::create_directory(d);
        for (int i = 0; i < 600; ++i) touch(d + "/F" + std::to_string(i));
        listing(d, &cache_);
    }
    list();
    const std::string goneCache = attributeCachePath(cache_.folder, statOf(gone));
    const std::string replacedCache = attributeCachePath(cache_.folder, statOf(replaced));
    const std::string staysCache = attributeCachePath(cache_.folder, statOf(stays));
    const std::string olderVersion = cache_.folder + "/attributes-1-2";
    std::ofstream(olderVersion) << "torumek attribute cache 1\n0123456789abcdef";
    const std::string unfinished = staysCache + ".Ab12Cd";
    std::ofstream(unfinished) << "being written";
    stdfs::remove_all(gone);
    // Made before the old one goes, so that it cannot get the old inode.
    stdfs::create_directory(replaced + ".new");
    stdfs::remove_all(replaced);
    stdfs::rename(replaced + ".new", replaced);
    for (const std::string& c : {goneCache, replacedCache, staysCache}) ASSERT_TRUE(stdfs::exists(c)) << c;

    list();  // an unchanged cache of its own is not rewritten, nor the folder swept
    EXPECT_TRUE(stdfs::exists(goneCache));
    touch(file("NEW"));
    list();
    EXPECT_FALSE(stdfs::exists(goneCache));
    EXPECT_FALSE(stdfs::exists(replacedCache));
    EXPECT_FALSE(stdfs::exists(olderVersion));
    EXPECT_TRUE(stdfs::exists(staysCache));
    EXPECT_TRUE(stdfs::exists(unfinished));
    EXPECT_TRUE(stdfs::exists(cachePath()));
    auto reader = AttributeCacheReader::open(staysCache, statOf(stays));
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->find("F5"));
}

TEST_F(AttributeCacheTest, FilesChangedJustBeforeTheListingAreNotCached) {
    cache_.settleSeconds = 3600;
    list();
    auto reader = AttributeCacheReader::open(cachePath(), statOf(dir_.path()));
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->find("F5"));

    cache_.settleSeconds = 0;
    list();
    reader = AttributeCacheReader::open(cachePath(), statOf(dir_.path()));
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->find("F5"));
}

TEST_F(AttributeCacheTest, AHalfWrittenCacheOfAKilledRunIsRemoved) {
    list();
    const std::string unfinished = cachePath() + ".Ab12Cd";
    touch(unfinished);
    touch(cache_.folder + "/attributes-other");
    list();
    EXPECT_FALSE(stdfs::exists(unfinished));
    EXPECT_TRUE(stdfs::exists(cachePath()));
    EXPECT_TRUE(stdfs::exists(cache_.folder + "/attributes-other"));
}

TEST_F(AttributeCacheTest, AnUnchangedDirectoryLeavesItsCacheAsItIs) {
    list();
    const struct stat written = statOf(cachePath());
    list();
    EXPECT_EQ(statOf(cachePath()).st_ino, written.st_ino) << "rewritten although nothing changed";

    // A change rewrites it: the entries before it come from the old cache.
    touch(file("NEW"));
    list();
    EXPECT_NE(statOf(cachePath()).st_ino, written.st_ino);
    auto reader = AttributeCacheReader::open(cachePath(), statOf(dir_.path()));
    ASSERT_TRUE(reader);
    std::size_t entries = 0;
    for (const Listed& l : expectedListing(dir_.path())) entries += reader->find(l.name) ? 1u : 0u;
    EXPECT_EQ(entries, 601u);
    EXPECT_TRUE(reader->allFound());
}

TEST(AttributeCacheReader, FindsNamesAmongNewAndGoneFilesInTheSameOrder) {
    TempFolder folder;
    const struct stat dir = statOf(folder.path());
    const std::string path = attributeCachePath(folder.path(), dir);
    {
        auto writer = AttributeCacheWriter::create(path, dir, INT64_MAX);
        ASSERT_TRUE(writer);
        struct stat file {};
        for (int i = 0; i < 1000; ++i) {
            file.st_ino = 100 + static_cast<ino_t>(i);
            writer->add("N" + std::to_string(i), file, i % 3 == 0);
        }
        writer->commit();
    }
    auto reader = AttributeCacheReader::open(path, dir);
    ASSERT_TRUE(reader);
    struct Lookup {
        std::string name;
        std::optional<std::uint64_t> inode;
    };
    const std::vector<Lookup> lookups = {
        {"N0", 100},          {"NEW1", std::nullopt}, {"N1", 101},   {"N3", 103},  // N2 gone
        {"N2", std::nullopt},                                                      // passed over, dropped
        {"N200", 300},        {"N999", std::nullopt},                              // too far ahead
        {"N201", 301},        {"N456", 556},          {"N700", 800}, {"N950", 1050}, {"N999", 1099},
    };
    for (const Lookup& l : lookups) {
        const std::optional<CachedAttributes> found = reader->find(l.name);
        ASSERT_EQ(found.has_value(), l.inode.has_value()) << l.name;
        if (!found) continue;
        EXPECT_EQ(found->inode, *l.inode) << l.name;
        EXPECT_EQ(found->hiddenOrSystem, (*l.inode - 100) % 3 == 0) << l.name;
    }
    EXPECT_FALSE(reader->find("N0")) << "the cache is read once";
}

}  // namespace
}  // namespace torumek
