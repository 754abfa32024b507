#include "platform/snapshot_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/directory_listing.h"

namespace torumek {

namespace {

// Deeper than any Windows path can reach (260 characters); keeps a hostile tree from taking every file
// descriptor.
constexpr int kMaxDepth = 160;

SnapshotEntry entryOf(std::string path, const struct stat& st) {
    return SnapshotEntry{std::move(path),
                         static_cast<std::uint64_t>(st.st_size),
                         static_cast<std::int64_t>(st.st_mtim.tv_sec),
                         static_cast<std::uint32_t>(st.st_mtim.tv_nsec),
                         static_cast<std::uint64_t>(st.st_ino),
                         static_cast<std::uint32_t>(st.st_mode)};
}

// An open folder, shared by the listings of its subfolders until each has opened its own.
struct OpenFolder {
    explicit OpenFolder(int f) : fd(f) {}
    ~OpenFolder() {
        if (fd >= 0) ::close(fd);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    int fd;
};

// One folder read whole: its entries in byte order of their names, each with its status. The status
// look-ups are nearly all the cost of a snapshot, so folders are listed ahead by helper threads while the
// walk goes on in order.
struct Listing {
    std::shared_ptr<OpenFolder> parent;  // released once this folder is open
    std::string name;                    // in the parent; "" for the root, opened already
    std::shared_ptr<OpenFolder> self;
    // What a snapshot keeps of an entry, and no more: a big folder is held whole to be sorted.
    struct Item {
        std::string name;
        std::uint64_t size = 0;
        std::int64_t mtimeSeconds = 0;
        std::uint64_t inode = 0;
        std::uint32_t mtimeNanoseconds = 0;
        std::uint32_t mode = 0;
        unsigned char type = DT_UNKNOWN;
        bool folder = false;
    };
    std::vector<Item> items;
    dev_t dev = 0;
    ino_t ino = 0;
    int error = 0;      // errno of the failure; 0 when listed
    bool gone = false;  // the folder went away, or became a link or a file, since its parent was listed
    bool done = false;

    void list() {
        int fd = self
                     ? -1
                     : ::openat(parent->fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        parent.reset();
        if (!self) {
            if (fd < 0) {
                if (errno == ENOENT || errno == ELOOP || errno == ENOTDIR)
                    gone = true;
                else
                    error = errno;
                return;
            }
            self = std::make_shared<OpenFolder>(fd);
        }
        struct stat st {};
        if (::fstat(self->fd, &st) != 0) {
            error = errno;
            return;
        }
        dev = st.st_dev;
        ino = st.st_ino;
        const int readFd = ::openat(self->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* d = readFd < 0 ? nullptr : ::fdopendir(readFd);
        if (!d) {
            error = errno;
            if (readFd >= 0) ::close(readFd);
            return;
        }
        while (true) {
            errno = 0;
            const dirent* e = ::readdir(d);
            if (!e) break;
            if (e->d_name[0] == '.' && (e->d_name[1] == '\0' || (e->d_name[1] == '.' && e->d_name[2] == '\0')))
                continue;
            Item item;
            item.name = e->d_name;
            item.type = e->d_type;
            items.push_back(std::move(item));
        }
        error = errno;
        ::closedir(d);
        if (error) {
            items.clear();
            return;
        }
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            if (item.type == DT_DIR) {
                item.folder = true;
            } else {
                struct stat entry {};
                if (::fstatat(self->fd, item.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
                    if (errno == ENOENT) continue;
                    error = errno;
                    items[kept++] = std::move(item);  // names the entry that failed
                    items.resize(kept);
                    return;
                }
                item.folder = S_ISDIR(entry.st_mode);
                item.size = static_cast<std::uint64_t>(entry.st_size);
                item.mtimeSeconds = entry.st_mtim.tv_sec;
                item.mtimeNanoseconds = static_cast<std::uint32_t>(entry.st_mtim.tv_nsec);
                item.inode = entry.st_ino;
                item.mode = entry.st_mode;
            }
            if (kept != i) items[kept] = std::move(item);
            ++kept;
        }
        items.resize(kept);
    }
};

// Helper threads that list folders in the order they were asked for.
class ListingCrew {
public:
    ListingCrew() = default;

    // Small trees are walked quicker than threads start: the walk calls this once it has seen enough.
    void start() {
        if (started_) return;
        started_ = true;
        const unsigned cores = std::thread::hardware_concurrency();
        const unsigned helpers = cores > 1 ? std::min(cores - 1, 3u) : 0;
        for (unsigned i = 0; i < helpers; ++i) {
            try {
                threads_.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;  // the walk lists what no helper takes itself
            }
        }
    }
    ~ListingCrew() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    ListingCrew(const ListingCrew&) = delete;
    ListingCrew& operator=(const ListingCrew&) = delete;

    // False when the queue is full or there is no helper: the caller lists it itself when it comes to it.
    bool ask(Listing* listing) {
        std::lock_guard lock(mutex_);
        if (threads_.empty() || queued_.size() >= kAhead) return false;
        queued_.push_back(listing);
        wake_.notify_one();
        return true;
    }

    // Waits for a listing asked for; takes it from the queue and lists it here when no helper has begun it.
    void wait(Listing* listing) {
        std::unique_lock lock(mutex_);
        const auto queued = std::find(queued_.begin(), queued_.end(), listing);
        if (queued != queued_.end()) {
            queued_.erase(queued);
            lock.unlock();
            listing->list();
            return;
        }
        done_.wait(lock, [&] { return listing->done; });
    }

private:
    static constexpr std::size_t kAhead = 64;

    void work() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return stop_ || !queued_.empty(); });
            if (stop_) return;
            Listing* listing = queued_.front();
            queued_.pop_front();
            lock.unlock();
            listing->list();
            lock.lock();
            listing->done = true;
            done_.notify_all();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Listing*> queued_;
    bool stop_ = false;
    bool started_ = false;
};

class TreeWalk {
public:
    TreeWalk(const std::function<bool(const SnapshotEntry&)>& visit, SnapshotFailure& failure)
        : visit_(visit), failure_(failure) {}

    void exclude(const std::string& hostPath) {
        struct stat st {};
        if (::stat(hostPath.c_str(), &st) == 0) excluded_.emplace_back(st.st_dev, st.st_ino);
    }

    // `listing` is listed (or being listed); `prefix` its path below the root with a "/", or "".
    bool walk(Listing& listing, const std::string& prefix, const std::string& hostPath, int depth) {
        if (listing.gone) return true;
        for (const auto& [dev, ino] : excluded_)
            if (listing.dev == dev && listing.ino == ino && !listing.error) return true;
        if (listing.error) {
            const std::string where = listing.items.empty() || listing.items.back().folder
                                          ? hostPath
                                          : hostPath + "/" + listing.items.back().name;
            return fail(where, listing.error);
        }
        if (depth > kMaxDepth) {
            failure_ = {hostPath, "folders nested deeper than " + std::to_string(kMaxDepth)};
            return false;
        }
        seen_ += listing.items.size();
        if (seen_ >= kThreadsFrom) crew_.start();
        // The subfolders, asked for a few ahead of the walk, so that what is read ahead stays small.
        std::vector<std::unique_ptr<Listing>> subfolders;
        for (const Listing::Item& item : listing.items) {
            if (!item.folder) continue;
            auto sub = std::make_unique<Listing>();
            sub->parent = listing.self;
            sub->name = item.name;
            subfolders.push_back(std::move(sub));
        }
        listing.self.reset();
        std::vector<bool> asked(subfolders.size(), false);
        std::size_t askedTo = 0;
        auto askAhead = [&](std::size_t upTo) {
            for (; askedTo < subfolders.size() && askedTo < upTo; ++askedTo)
                asked[askedTo] = crew_.ask(subfolders[askedTo].get());
        };
        askAhead(kReadAhead);
        std::size_t next = 0;
        bool ok = true;
        for (std::size_t i = 0; ok && i < listing.items.size(); ++i) {
            const Listing::Item& item = listing.items[i];
            if (!item.folder) {
                ok = visit_(SnapshotEntry{prefix + item.name, item.size, item.mtimeSeconds, item.mtimeNanoseconds,
                                          item.inode, item.mode});
                continue;
            }
            askAhead(next + kReadAhead);
            Listing& sub = *subfolders[next];
            if (asked[next])
                crew_.wait(&sub);
            else
                sub.list();
            ++next;
            ok = walk(sub, prefix + item.name + "/", hostPath + "/" + item.name, depth + 1);
            sub.items = {};
        }
        // Listings asked for and not walked must end before their objects go.
        for (std::size_t k = next; k < askedTo; ++k)
            if (asked[k]) crew_.wait(subfolders[k].get());
        return ok;
    }

private:
    bool fail(const std::string& path, int err) {
        failure_ = {path, std::strerror(err)};
        return false;
    }

    const std::function<bool(const SnapshotEntry&)>& visit_;
    SnapshotFailure& failure_;
    static constexpr std::size_t kThreadsFrom = 4096;
    static constexpr std::size_t kReadAhead = 16;

    std::vector<std::pair<dev_t, ino_t>> excluded_;
    std::size_t seen_ = 0;
    ListingCrew crew_;
};

bool folderFiles(const SnapshotScope& scope, const std::function<bool(const SnapshotEntry&)>& visit,
                 SnapshotFailure& failure) {
    std::vector<SnapshotEntry> entries;
    for (const std::string& folder : scope.folders) {
        const std::string host = scope.root + "/" + folder;
        const FsError status = forEachOrdinaryFile(host, true, {}, [&](std::string_view name, const struct stat& st) {
            entries.push_back(entryOf(folder + "/" + std::string(name), st));
            return true;
        });
        if (status == FsStatus::Failed) {
            failure = {host, "cannot be read"};
            return false;
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const SnapshotEntry& a, const SnapshotEntry& b) { return comparePaths(a.path, b.path) < 0; });
    for (const SnapshotEntry& e : entries)
        if (!visit(e)) return false;
    return true;
}

}  // namespace

bool takeSnapshot(const SnapshotScope& scope, const std::function<bool(const SnapshotEntry&)>& visit,
                  SnapshotFailure& failure) {
    failure = {};
    if (!scope.wholeTree) return folderFiles(scope, visit, failure);
    const int fd = ::open(scope.root.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        failure = {scope.root, std::strerror(errno)};
        return false;
    }
    TreeWalk walk(visit, failure);
    for (const std::string& e : scope.excluded) walk.exclude(e);
    Listing root;
    root.self = std::make_shared<OpenFolder>(fd);
    root.list();
    return walk.walk(root, "", scope.root, 0);
}

}  // namespace torumek
