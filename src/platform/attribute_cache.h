#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace torumek {

// What the last listing of a big directory learnt about each file's DOS
// attributes, so that the next one reads them again only for files whose
// inode changed since: setting or removing an extended attribute changes
// the inode's ctime, which no program can set back. One file per directory
// in the user's cache folder; a missing, foreign or damaged cache costs only
// the look-ups it would have saved.
struct CachedAttributes {
    std::uint64_t inode = 0;
    timespec changed{};
    bool hiddenOrSystem = false;

    bool stillHolds(const struct stat& now) const {
        return inode == now.st_ino && changed.tv_sec == now.st_ctim.tv_sec && changed.tv_nsec == now.st_ctim.tv_nsec;
    }
};

struct AttributeCacheSettings {
    std::string folder;  // "" keeps no cache
    // A file changed less than this long before the listing began is not
    // cached: a second change within the same tick of a coarse clock would
    // leave its ctime as it was.
    std::int64_t settleSeconds = 2;
};

// The user's cache folder for these files: $XDG_CACHE_HOME/torumek, or
// ~/.cache/torumek; "" when neither can be named.
std::string defaultAttributeCacheFolder();

// The cache file of directory `dir` in `folder`.
std::string attributeCachePath(const std::string& folder, const struct stat& dir);

// Removes what killed runs left half-written of the cache at `path`. Runs
// that list the same directory hold the lock of the store in it, so none of
// these is still being written.
void removeUnfinishedCaches(const std::string& path);

// Removes the caches in `folder` whose directory is gone (or another one
// stands at its place), and those of an older version.
void removeCachesOfGoneFolders(const std::string& folder);

class AttributeCacheReader {
public:
    // Nothing when there is no cache of `dir` at `path`.
    static std::unique_ptr<AttributeCacheReader> open(const std::string& path, const struct stat& dir);
    ~AttributeCacheReader();
    AttributeCacheReader(const AttributeCacheReader&) = delete;
    AttributeCacheReader& operator=(const AttributeCacheReader&) = delete;

    // Where an entry found stood: the offset just after it in the file, and
    // whether it came right after the one found before.
    struct Position {
        std::uint64_t end = 0;
        bool next = false;
    };

    // The entry for `name`, looked for close after the last one found: the
    // host lists a directory in the same order each time, with new files in
    // between and the gone ones left out. Entries passed over are dropped.
    std::optional<CachedAttributes> find(std::string_view name, Position* at = nullptr);

    // No entry is left after the last one found, and the file was whole.
    bool allFound();

private:
    struct Entry {
        std::string name;
        CachedAttributes attributes;
        std::uint64_t end = 0;
    };
    AttributeCacheReader(int fd, std::uint64_t headerSize);
    bool readEntry(Entry& e);
    bool fill(std::size_t n);

    int fd_;
    std::string buf_;
    std::uint64_t bufStart_;  // the file offset of buf_[0]
    std::size_t pos_ = 0;
    bool atEnd_ = false;
    bool damaged_ = false;
    std::deque<Entry> window_;
};

class AttributeCacheWriter {
public:
    // Nothing when the folder cannot be made or written. Files whose ctime
    // falls in a later second than `newestTrusted` are left out.
    // `dirPath` is where the directory is, for removeCachesOfGoneFolders().
    static std::unique_ptr<AttributeCacheWriter> create(const std::string& path, const struct stat& dir,
                                                        std::int64_t newestTrusted, const std::string& dirPath = {});
    ~AttributeCacheWriter();  // an uncommitted file is removed
    AttributeCacheWriter(const AttributeCacheWriter&) = delete;
    AttributeCacheWriter& operator=(const AttributeCacheWriter&) = delete;

    // Starts the new cache with the first `end` bytes of the old one at
    // `oldPath` (its header and the entries that still hold), in place of
    // the header.
    void copyPrefix(const std::string& oldPath, std::uint64_t end);
    void add(std::string_view name, const struct stat& file, bool hiddenOrSystem);
    // Puts the new cache in place of the old one. Not flushed to disk: a
    // cache lost in a power cut is only slower, and a damaged one is caught
    // entry by entry.
    void commit();

private:
    AttributeCacheWriter(int fd, std::string temp, std::string path, std::int64_t newestTrusted);
    void flush();

    int fd_;
    std::string temp_, path_;
    std::int64_t newestTrusted_;
    std::string buf_;
    bool failed_ = false;
};

}  // namespace torumek
