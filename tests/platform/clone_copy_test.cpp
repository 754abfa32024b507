// Copies on a file system that shares data copy-on-write (XFS made with
// reflink): a copy, and the data a shared store file is given of its own,
// are clones; a write in place into one leaves the other as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_file_system.h"
#include "support/temp_dir.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

using fixtures::TempDir;
using fixtures::TempDrive;

// A small XFS with reflink, mounted from an image file; empty reason() when
// it is there.
class ReflinkFolder {
public:
    ReflinkFolder() {
        if (::geteuid() != 0) {
            reason_ = "mounting an image needs root";
            return;
        }
        const std::string image = "'" + dir_.path().string() + "/xfs.img'";
        mountPoint_ = dir_.path().string() + "/mnt";
        const std::string made = "command -v mkfs.xfs >/dev/null && truncate -s 320M " + image +
                                 " && mkfs.xfs -q -m reflink=1 " + image + " >/dev/null 2>&1 && mkdir '" + mountPoint_ +
                                 "' && mount -o loop " + image + " '" + mountPoint_ + "' 2>/dev/null";
        mounted_ = std::system(made.c_str()) == 0;
        if (!mounted_) reason_ = "no XFS with reflink here (mkfs.xfs, from xfsprogs, and a loop device)";
    }
    ~ReflinkFolder() {
        // Nothing to do about a mount that will not go: the test has ended.
        if (mounted_ && std::system(("umount '" + mountPoint_ + "'").c_str()) != 0) return;
    }
    ReflinkFolder(const ReflinkFolder&) = delete;
    ReflinkFolder& operator=(const ReflinkFolder&) = delete;

    const std::string& reason() const { return reason_; }
    const std::string& path() const { return mountPoint_; }

private:
    TempDir dir_;
    std::string mountPoint_;
    bool mounted_ = false;
    std::string reason_;
};

// Whether any extent of the file is shared with another file.
bool sharesData(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    constexpr unsigned kExtents = 16;
    std::vector<char> buf(sizeof(fiemap) + kExtents * sizeof(fiemap_extent));
    fiemap map{};
    map.fm_length = FIEMAP_MAX_OFFSET;
    map.fm_flags = FIEMAP_FLAG_SYNC;
    map.fm_extent_count = kExtents;
    std::memcpy(buf.data(), &map, sizeof map);
    const bool mapped = ::ioctl(fd, FS_IOC_FIEMAP, buf.data()) == 0;
    ::close(fd);
    if (!mapped) return false;
    std::memcpy(&map, buf.data(), sizeof map);
    for (unsigned i = 0; i < map.fm_mapped_extents; ++i) {
        fiemap_extent extent{};
        std::memcpy(&extent, buf.data() + sizeof(fiemap) + i * sizeof(fiemap_extent), sizeof extent);
        if (extent.fe_flags & FIEMAP_EXTENT_SHARED) return true;
    }
    return false;
}

struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

TEST(CloneCopies, ShareDataUntilOneIsWrittenInPlace) {
    ReflinkFolder xfs;
    if (!xfs.reason().empty()) GTEST_SKIP() << xfs.reason();
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string before = tmpdir ? tmpdir : "";
    ::setenv("TMPDIR", xfs.path().c_str(), 1);
    auto d = std::make_unique<TempDrive>();
    if (before.empty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", before.c_str(), 1);

    // Big enough to lie in extents of its own.
    std::string text;
    while (text.size() < std::size_t{256} * 1024) text += "[windows]\r\nload=\r\n";
    d->write("WINDOWS/WIN.INI", text);
    d->setMtime("WINDOWS/WIN.INI", 800000000);
    const Bytes store = "C:\\WINDOWS\\TORUMEK\\";
    ASSERT_EQ(d->fs().copy("C:\\WINDOWS\\WIN.INI", store + "WIN.INI"), FsStatus::Ok);
    EXPECT_TRUE(sharesData(d->host("WINDOWS/TORUMEK/WIN.INI")));
    EXPECT_EQ(d->readStore("WIN.INI"), text);
    EXPECT_EQ(d->mtime("WINDOWS/TORUMEK/WIN.INI"), 800000000);

    // The backup is the store copy under a second name; given data of its
    // own, the store copy is a clone again.
    ASSERT_EQ(d->fs().copySharing(store + "WIN.INI", store + "W261220.INI", store + "WIN.INI"), FsStatus::Ok);
    ASSERT_EQ(d->fs().unshare(store + "WIN.INI"), FsStatus::Ok);
    const struct stat parted = statOf(d->host("WINDOWS/TORUMEK/WIN.INI"));
    EXPECT_EQ(parted.st_nlink, 1u);
    EXPECT_NE(parted.st_ino, statOf(d->host("WINDOWS/TORUMEK/W261220.INI")).st_ino);
    EXPECT_EQ(parted.st_mtim.tv_sec, 800000000);
    EXPECT_TRUE(sharesData(d->host("WINDOWS/TORUMEK/WIN.INI")));

    const std::string write =
        "printf '[EDITED]' | dd of='" + d->host("WINDOWS/TORUMEK/WIN.INI") + "' conv=notrunc status=none";
    ASSERT_EQ(std::system(write.c_str()), 0);
    EXPECT_EQ(d->readStore("WIN.INI").substr(0, 10), "[EDITED]]\r");
    EXPECT_EQ(d->readStore("W261220.INI"), text);
    EXPECT_EQ(d->read("WINDOWS/WIN.INI"), text);
    d.reset();
}

}  // namespace
}  // namespace torumek
