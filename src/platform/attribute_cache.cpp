/*
 * Keeps inode, change time and a hidden-or-system flag for the files of one directory in a binary
 * cache file, each entry with its own checksum. The reader goes through the entries once, in file
 * order, and leaves it to the caller to compare what find returns with the live file. The writer
 * can take over the front of an old cache with copyPrefix, then gets the remaining entries through
 * add. It works on a temporary file that only commit moves to the real name, so a writer given up
 * earlier leaves the old cache as it was.
 */
#include "platform/attribute_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/fd_io.h"
#include "platform/host_path.h"

namespace torumek {

namespace {

// Version 2 names the directory after its device and inode, so that the
// cache of a folder that is gone can be told.
constexpr std::string_view kMagic = "torumek attribute cache 2\n";
// The part that must match the directory byte for byte; the path, with its two-byte length, comes
// after it.
constexpr std::size_t kFixedHeader = kMagic.size() + 8 + 8;
constexpr std::size_t kBufferSize = std::size_t{64} * 1024;
// How far past the last entry found a name is looked for.
constexpr std::size_t kWindow = 256;
// The name stands between its length and the inode. An entry for "A.TXT" takes 23 + 5 + 4 = 32
// bytes.
constexpr std::size_t kFixedPart = 2 + 8 + 8 + 4 + 1;  // name length, inode, ctime, flags
constexpr std::size_t kCheckSize = 4;

std::uint32_t fnv1a(const char* data, std::size_t n) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) {
        // Without the cast, bytes from 0x80 up would be sign-extended where char is signed, and
        // give another hash.
        h ^= static_cast<unsigned char>(data[i]);
        h *= 16777619u;
    }
    return h;
}

// Writes the host's own byte order, which get expects back.
template <class T>
void put(std::string& out, T value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

// Checks no length: the caller makes sure that sizeof(T) bytes are there. The copy allows for
// values at unaligned offsets.
template <class T>
T get(const char* in) {
    T value;
    std::memcpy(&value, in, sizeof value);
    return value;
}

std::string fixedHeader(const struct stat& dir) {
    std::string h(kMagic);
    put<std::uint64_t>(h, dir.st_dev);
    put<std::uint64_t>(h, dir.st_ino);
    return h;
}

std::string header(const struct stat& dir, const std::string& dirPath) {
    std::string h = fixedHeader(dir);
    // A path too long for the two-byte length is recorded as empty. The reader still accepts such
    // a cache, but removeCachesOfGoneFolders counts it as gone.
    const std::string recorded = dirPath.size() <= UINT16_MAX ? dirPath : std::string();
    put<std::uint16_t>(h, static_cast<std::uint16_t>(recorded.size()));
    return h + recorded;
}

bool readFully(int fd, char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t r = readSome(fd, data, n);
        // The end of the file before `n` bytes is a failure, just as a read error is.
        if (r <= 0) return false;
        data += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

bool makeFolder(const std::string& folder) {
    // The parents first: ~/.cache may not be there on a fresh account.
    for (std::size_t cut = folder.find('/', 1); cut != std::string::npos; cut = folder.find('/', cut + 1))
        ::mkdir(folder.substr(0, cut).c_str(), 0700);
    // Only the last result counts: a parent that could not be made makes this call fail too.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

void removeUnfinishedCaches(const std::string& path) {
    const std::string folder = HostPath(path).parent().str();
    // Matches the names AttributeCacheWriter::create makes: the cache's own name, a dot and six
    // characters. The dot spares the finished cache, but a writer still at work on this cache
    // would lose its file.
    const std::string prefix = path.substr(path.rfind('/') + 1) + ".";
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d))
        if (std::string_view(e->d_name).substr(0, prefix.size()) == prefix)
            ::unlink((folder + "/" + e->d_name).c_str());
    ::closedir(d);
}

std::string defaultAttributeCacheFolder() {
    // Relative folders are to be ignored, as the desktop's rules say.
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/torumek";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/torumek";
    return "";
}

// Named by device and inode in hex, so a renamed directory finds its cache again: device 0x801 and
// inode 0x2a give "/attributes-801-2a".
std::string attributeCachePath(const std::string& folder, const struct stat& dir) {
    char name[64];
    (void)std::snprintf(name, sizeof name, "/attributes-%llx-%llx", static_cast<unsigned long long>(dir.st_dev),
                        static_cast<unsigned long long>(dir.st_ino));
    return folder + name;
}

// A cache file that is anything but one of ours (a FIFO would block the
// open) is a foreign one, and ignored.
static int openCacheFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
    struct stat st {};
    // The type is asked of the open descriptor, not of the path, so the answer is about the very
    // file that will be read.
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The header of an open cache file: its fixed part and the directory it
// names; false when it is no whole header of this version.
bool readHeader(int fd, std::string& fixed, std::string& dirPath) {
    fixed.assign(kFixedHeader, '\0');
    char length[2];
    if (!readFully(fd, fixed.data(), fixed.size()) || fixed.compare(0, kMagic.size(), kMagic) != 0 ||
        !readFully(fd, length, sizeof length))
        return false;
    dirPath.assign(get<std::uint16_t>(length), '\0');
    // Leaves the descriptor at the first entry, where the reader goes on.
    return readFully(fd, dirPath.data(), dirPath.size());
}

std::unique_ptr<AttributeCacheReader> AttributeCacheReader::open(const std::string& path, const struct stat& dir) {
    const int fd = openCacheFile(path);
    if (fd < 0) return nullptr;
    std::string fixed;
    std::string dirPath;
    // The recorded path is not compared; device and inode decide.
    if (!readHeader(fd, fixed, dirPath) || fixed != fixedHeader(dir)) {
        ::close(fd);
        return nullptr;
    }
    // The header's size is the file offset of the first entry, from which the reader counts its
    // positions.
    return std::unique_ptr<AttributeCacheReader>(new AttributeCacheReader(fd, kFixedHeader + 2 + dirPath.size()));
}

void removeCachesOfGoneFolders(const std::string& folder) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    constexpr std::string_view kPrefix = "attributes-";
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        // Half-written caches (a "." and six characters) may be another
        // run's, still being written.
        if (name.substr(0, kPrefix.size()) != kPrefix || name.find('.') != std::string_view::npos) continue;
        const std::string path = folder + "/" + std::string(name);
        const int fd = openCacheFile(path);
        if (fd < 0) continue;
        std::string fixed;
        std::string dirPath;
        // A file without a whole header of this version goes too. The lookup below is by the
        // recorded path, so a directory renamed since then loses its cache.
        bool gone = !readHeader(fd, fixed, dirPath) || dirPath.empty() || dirPath[0] != '/';
        ::close(fd);
        if (!gone) {
            // Only a folder that is surely not there, or another one in its
            // place, lets its cache go; one that cannot be looked at now keeps it.
            struct stat now {};
            if (::stat(dirPath.c_str(), &now) == 0)
                gone = !S_ISDIR(now.st_mode) || fixedHeader(now) != fixed;
            else
                gone = errno == ENOENT || errno == ENOTDIR;
        }
        if (gone) ::unlink(path.c_str());
    }
    ::closedir(d);
}

AttributeCacheReader::AttributeCacheReader(int fd, std::uint64_t headerSize) : fd_(fd), bufStart_(headerSize) {}

AttributeCacheReader::~AttributeCacheReader() { ::close(fd_); }

// At least `n` unread bytes in the buffer, unless the file ends first.
bool AttributeCacheReader::fill(std::size_t n) {
    while (buf_.size() - pos_ < n) {
        if (atEnd_) {
            if (pos_ < buf_.size()) damaged_ = true;  // a short last entry
            return false;
        }
        // The used bytes go first, and bufStart_ moves on by as many, so that bufStart_ + pos_
        // stays the file offset of the next unread byte.
        buf_.erase(0, pos_);
        bufStart_ += pos_;
        pos_ = 0;
        const std::size_t had = buf_.size();
        buf_.resize(had + kBufferSize);
        const ssize_t r = readSome(fd_, buf_.data() + had, kBufferSize);
        buf_.resize(had + static_cast<std::size_t>(r > 0 ? r : 0));
        // A read error counts as the end of the file. The loop runs once more and marks the cache
        // damaged if part of an entry is left over.
        if (r <= 0) atEnd_ = true;
    }
    return true;
}

// The next whole, intact entry; a short or damaged one ends the cache.
bool AttributeCacheReader::readEntry(Entry& e) {
    if (!fill(2)) return false;
    const std::size_t nameLength = get<std::uint16_t>(buf_.data() + pos_);
    const std::size_t size = kFixedPart + nameLength + kCheckSize;
    if (!fill(size)) return false;
    // Taken only after the last fill, which may move or reallocate the buffer.
    const char* p = buf_.data() + pos_;
    if (get<std::uint32_t>(p + size - kCheckSize) != fnv1a(p, size - kCheckSize)) {
        // The name length may be what is wrong, so the start of the next entry is unknown and
        // nothing after this one is used.
        atEnd_ = damaged_ = true;
        buf_.clear();
        pos_ = 0;
        return false;
    }
    e.name.assign(p + 2, nameLength);
    p += 2 + nameLength;
    // Offsets after the name: inode 0, seconds 8, nanoseconds 16, flags 20.
    // AttributeCacheWriter::add must write them in the same order.
    e.attributes.inode = get<std::uint64_t>(p);
    e.attributes.changed.tv_sec = get<std::int64_t>(p + 8);
    e.attributes.changed.tv_nsec = static_cast<long>(get<std::uint32_t>(p + 16));
    e.attributes.hiddenOrSystem = (get<std::uint8_t>(p + 20) & 1) != 0;
    pos_ += size;
    e.end = bufStart_ + pos_;
    return true;
}

// Names must be asked for in the order of the file. A hit drops its entry and all before it: with
// A, B, C in the window, finding C leaves A and B out of reach. A miss drops nothing, so a new
// file does not disturb the names after it.
std::optional<CachedAttributes> AttributeCacheReader::find(std::string_view name, Position* at) {
    while (window_.size() < kWindow) {
        Entry e;
        if (!readEntry(e)) break;
        window_.push_back(std::move(e));
    }
    for (std::size_t i = 0; i < window_.size(); ++i) {
        if (window_[i].name != name) continue;
        const CachedAttributes found = window_[i].attributes;
        // The second value is true only when no entry was skipped. While it stays true, the old
        // file up to this end holds just the names found so far, fit for copyPrefix.
        if (at) *at = {window_[i].end, i == 0};
        window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return found;
    }
    return std::nullopt;
}

bool AttributeCacheReader::allFound() {
    Entry e;
    // An entry read here goes into the window, so a later find can still return it.
    if (window_.empty() && readEntry(e)) window_.push_back(std::move(e));
    return window_.empty() && !damaged_;
}

std::unique_ptr<AttributeCacheWriter> AttributeCacheWriter::create(const std::string& path, const struct stat& dir,
                                                                   std::int64_t newestTrusted,
                                                                   const std::string& dirPath) {
    const std::string folder = HostPath(path).parent().str();
    if (folder.empty() || !makeFolder(folder)) return nullptr;
    // Beside the final file, so that the rename in commit stays within one file system.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::unique_ptr<AttributeCacheWriter> w(new AttributeCacheWriter(fd, temp, path, newestTrusted));
    // The header waits in the buffer, since copyPrefix may still replace it with the old file's.
    w->buf_ = header(dir, dirPath);
    return w;
}

AttributeCacheWriter::AttributeCacheWriter(int fd, std::string temp, std::string path, std::int64_t newestTrusted)
    : fd_(fd), temp_(std::move(temp)), path_(std::move(path)), newestTrusted_(newestTrusted) {
    buf_.reserve(kBufferSize);
}

AttributeCacheWriter::~AttributeCacheWriter() {
    if (fd_ >= 0) ::close(fd_);
    // temp_ is empty only after a successful commit; otherwise the unfinished file is removed.
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

void AttributeCacheWriter::copyPrefix(const std::string& oldPath, std::uint64_t end) {
    // To be called before the first add: clearing the buffer below would drop added entries along
    // with the new header. An end within the header means there is no entry to copy, and the new
    // header stays.
    if (failed_ || end <= buf_.size()) return;
    const int in = openCacheFile(oldPath);
    if (in < 0) {
        failed_ = true;
        return;
    }
    buf_.clear();
    std::string chunk(kBufferSize, '\0');
    while (end > 0 && !failed_) {
        const ssize_t n =
            readSome(in, chunk.data(), static_cast<std::size_t>(std::min<std::uint64_t>(end, kBufferSize)));
        // An old file that ends before `end` fails the whole cache, as a cut entry would spoil all
        // that follow.
        if (n <= 0 || !writeAll(fd_, chunk.data(), static_cast<std::size_t>(n))) failed_ = true;
        if (n > 0) end -= static_cast<std::uint64_t>(n);
    }
    ::close(in);
}

void AttributeCacheWriter::add(std::string_view name, const struct stat& file, bool hiddenOrSystem) {
    // Whole seconds are compared: with newestTrusted_ at 100, a file changed at 100 is recorded
    // and one changed at 101 is left out, so the next run does not find it.
    if (failed_ || name.size() > 0xffff || file.st_ctim.tv_sec > newestTrusted_) return;
    const std::size_t start = buf_.size();
    put<std::uint16_t>(buf_, static_cast<std::uint16_t>(name.size()));
    buf_.append(name);
    put<std::uint64_t>(buf_, file.st_ino);
    put<std::int64_t>(buf_, file.st_ctim.tv_sec);
    put<std::uint32_t>(buf_, static_cast<std::uint32_t>(file.st_ctim.tv_nsec));
    put<std::uint8_t>(buf_, hiddenOrSystem ? 1 : 0);
    // Covers the entry from its name length to its flags, the same range readEntry checks.
    put<std::uint32_t>(buf_, fnv1a(buf_.data() + start, buf_.size() - start));
    if (buf_.size() >= kBufferSize) flush();
}

void AttributeCacheWriter::flush() {
    if (!failed_ && !writeAll(fd_, buf_.data(), buf_.size())) failed_ = true;
    // Cleared after a failure too, so the buffer does not grow while nothing can be written.
    buf_.clear();
}

void AttributeCacheWriter::commit() {
    flush();
    const int fd = fd_;
    // Given up before the close, so that the destructor does not close it a second time.
    fd_ = -1;
    // A failed write may show only at the close. On this return, or when the rename fails, temp_
    // stays set and the destructor removes the file.
    if (::close(fd) != 0 || failed_) return;
    if (::rename(temp_.c_str(), path_.c_str()) == 0) temp_.clear();
}

}  // namespace torumek
