#include "platform/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/usable_cpus.h"

namespace torumek {

namespace {

#if defined(__linux__) && !defined(SYS_getxattrat)
#define SYS_getxattrat 464
#endif

// Wine keeps a file's DOS attributes in user.DOSATTRIB; hidden is 0x2 and
// system 0x4. The attribute is read relative to the open directory where
// the kernel can, so a big directory costs no path walk per file, and not
// at all once the file system has said it keeps no such attributes.
class DosAttributes {
public:
    enum class Read : unsigned char { Plain, HiddenOrSystem, Failed };

    DosAttributes(const std::string& dir, const DosAttributeReader& reader) : dir_(dir), reader_(reader) {}

    // Of `name` in the directory open as `dirFd`; `error` gets the errno of
    // a read that failed. Safe to call from several threads at once.
    Read of(int dirFd, const char* name, int& error) {
        if (!supported_.load(std::memory_order_relaxed)) return Read::Plain;
        char small[64];
        std::string big;
        char* buf = small;
        std::size_t size = sizeof small - 1;
        ssize_t n = read(dirFd, name, buf, size);
        // Samba keeps more than the text in it: a value longer than the
        // buffer is read again whole, however often it grows meanwhile.
        for (int tries = 0; n < 0 && errno == ERANGE && tries < 4; ++tries) {
            const ssize_t needed = read(dirFd, name, nullptr, 0);
            if (needed < 0) break;
            // Never a size of 0, which would ask for the length again.
            big.assign(static_cast<std::size_t>(needed) + 2, '\0');
            buf = big.data();
            size = big.size() - 1;
            n = read(dirFd, name, buf, size);
        }
        if (n < 0) {
            error = errno;
            switch (error) {
                case ENOTSUP: supported_.store(false, std::memory_order_relaxed); return Read::Plain;
                // No attribute; not ours to know (a file its owner keeps
                // from us); or gone since the listing: DOS would list it.
                case ENODATA:
                case EACCES:
                case EPERM:
                case ENOENT: return Read::Plain;
                default: return Read::Failed;
            }
        }
        buf[n] = '\0';
        return (std::strtoul(buf, nullptr, 0) & 0x6) != 0 ? Read::HiddenOrSystem : Read::Plain;
    }

private:
    ssize_t read(int dirFd, const char* name, char* buf, std::size_t size) {
        if (reader_) return reader_(dirFd, dir_, name, buf, size);
#ifdef SYS_getxattrat
        if (relative_.load(std::memory_order_relaxed)) {
            struct {
                std::uint64_t value;
                std::uint32_t size;
                std::uint32_t flags;
            } args{reinterpret_cast<std::uintptr_t>(buf), static_cast<std::uint32_t>(size), 0};
            const long n = ::syscall(SYS_getxattrat, dirFd, name, 0, "user.DOSATTRIB", &args, sizeof args);
            if (n >= 0 || (errno != ENOSYS && errno != EINVAL && errno != EPERM)) return static_cast<ssize_t>(n);
            relative_.store(false, std::memory_order_relaxed);  // an older kernel, or a sandbox that forbids it
        }
#endif
        return ::getxattr((dir_ + "/" + name).c_str(), "user.DOSATTRIB", buf, size);
    }

    const std::string& dir_;
    const DosAttributeReader& reader_;
    std::atomic<bool> supported_{true};
    std::atomic<bool> relative_{true};
};

// One directory entry on its way to the visitor, and what looking at it
// found.
struct Entry {
    enum class Verdict : unsigned char { Listed, Skipped, Failed };
    std::string name;
    unsigned char type = DT_UNKNOWN;
    Verdict verdict = Verdict::Skipped;
    bool hiddenOrSystem = false;
    std::optional<CachedAttributes> cached;
    AttributeCacheReader::Position cachedAt;
    struct stat status {};
    int error = 0;               // of a Failed verdict
    bool attributeRead = false;  // the failure was the attribute's, not the status's
};

// The status and the DOS attributes of one entry: two system calls, which
// are nearly all the cost of listing a big directory.
class Prober {
public:
    Prober(const std::string& dir, bool withStatus, const DosAttributeReader& reader)
        : withStatus_(withStatus), attributes_(dir, reader) {}

    // `dirFd` is the directory open, each thread with its own: threads that
    // share one open file contend for its reference count at every call.
    void probe(Entry& e, int dirFd) {
        e.status = {};
        e.hiddenOrSystem = false;
        e.attributeRead = false;
        if (withStatus_ || e.type != DT_REG) {
            if (::fstatat(dirFd, e.name.c_str(), &e.status, 0) != 0) {
                e.error = errno;
                // Gone since the listing, or a link to nothing: not a file.
                e.verdict = errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? Entry::Verdict::Skipped
                                                                                  : Entry::Verdict::Failed;
                return;
            }
            if (!S_ISREG(e.status.st_mode)) {
                e.verdict = Entry::Verdict::Skipped;
                return;
            }
        }
        if (e.cached && e.cached->stillHolds(e.status)) {
            e.hiddenOrSystem = e.cached->hiddenOrSystem;
        } else {
            const DosAttributes::Read read = attributes_.of(dirFd, e.name.c_str(), e.error);
            if (read == DosAttributes::Read::Failed) {
                e.verdict = Entry::Verdict::Failed;
                e.attributeRead = true;
                return;
            }
            e.hiddenOrSystem = read == DosAttributes::Read::HiddenOrSystem;
        }
        e.verdict = e.hiddenOrSystem ? Entry::Verdict::Skipped : Entry::Verdict::Listed;
    }

private:
    bool withStatus_;
    DosAttributes attributes_;
};

// Helper threads that look at the entries of a batch beside the caller.
// The look-ups of different files do not wait for each other in the
// kernel, so a directory of thousands of files is listed in a fraction of
// the time. The entries are handed out in small chunks, so a crew with
// fewer threads than asked for (the system may refuse some) still does
// the whole batch.
class ProbeCrew {
public:
    ProbeCrew(Prober& prober, int dirFd, unsigned helpers) : prober_(prober), dirFd_(dirFd) {
        for (unsigned i = 0; i < helpers; ++i) {
            try {
                threads_.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: the ones there share the work
            }
        }
    }
    ~ProbeCrew() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        start_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    ProbeCrew(const ProbeCrew&) = delete;
    ProbeCrew& operator=(const ProbeCrew&) = delete;

    void probeAll(std::vector<Entry>& batch) {
        {
            std::lock_guard lock(mutex_);
            batch_ = &batch;
            next_.store(0, std::memory_order_relaxed);
            busy_ = threads_.size();
            ++round_;
        }
        start_.notify_all();
        probeChunks(batch, dirFd_);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
    }

private:
    static constexpr std::size_t kChunk = 64;

    void probeChunks(std::vector<Entry>& batch, int dirFd) {
        const std::size_t n = batch.size();
        while (true) {
            const std::size_t begin = next_.fetch_add(kChunk, std::memory_order_relaxed);
            if (begin >= n) return;
            const std::size_t end = std::min(n, begin + kChunk);
            for (std::size_t i = begin; i < end; ++i) prober_.probe(batch[i], dirFd);
        }
    }

    void work() {
        const int own = ::openat(dirFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int dirFd = own >= 0 ? own : dirFd_;
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        while (true) {
            start_.wait(lock, [&] { return stop_ || round_ != seen; });
            if (stop_) break;
            seen = round_;
            std::vector<Entry>& batch = *batch_;
            lock.unlock();
            probeChunks(batch, dirFd);
            lock.lock();
            if (--busy_ == 0) done_.notify_one();
        }
        if (own >= 0) ::close(own);
    }

    Prober& prober_;
    int dirFd_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable start_, done_;
    std::vector<Entry>* batch_ = nullptr;
    std::atomic<std::size_t> next_{0};
    std::size_t busy_ = 0;
    std::uint64_t round_ = 0;
    bool stop_ = false;
};

// Entries are read and looked at in batches, which keeps the memory flat
// in the size of the directory; only a full batch is worth the threads.
constexpr std::size_t kBatch = 2048;
constexpr std::size_t kCrewFrom = 512;
// Below this many files a directory is listed quicker than its cache read.
constexpr std::size_t kCacheFrom = 512;

// The attribute cache of a whole listing with status of a big directory:
// the entries looked up in the old one, and the new one. As long as the
// files are what the old cache says, in its order, nothing is written; at
// the first difference the new cache starts with the part of the old one
// that still holds.
class ListingCache {
public:
    ListingCache(int dirFd, const std::string& dirPath, const AttributeCacheSettings& settings)
        : folder_(settings.folder), dirPath_(dirPath) {
        if (settings.folder.empty() || ::fstat(dirFd, &dir_) != 0) return;
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        newestTrusted_ = now.tv_sec - settings.settleSeconds;
        path_ = attributeCachePath(settings.folder, dir_);
        removeUnfinishedCaches(path_);
        reader_ = AttributeCacheReader::open(path_, dir_);
        if (!reader_) startWriting();
    }

    void lookUp(std::vector<Entry>& batch) {
        if (reader_)
            for (Entry& e : batch) e.cached = reader_->find(e.name, &e.cachedAt);
    }

    // Every entry in listing order, `kept` when the new cache holds it.
    void account(const Entry& e, bool kept) {
        if (path_.empty()) return;
        if (!writing_) {
            const bool same = kept ? e.cached && e.cachedAt.next && e.cached->stillHolds(e.status) &&
                                         e.status.st_ctim.tv_sec <= newestTrusted_
                                   : !e.cached;
            if (same) {
                if (kept) unchangedEnd_ = e.cachedAt.end;
                return;
            }
            startWriting();
        }
        if (kept && writer_) writer_->add(e.name, e.status, e.hiddenOrSystem);
    }

    void commit() {
        if (path_.empty()) return;
        if (!writing_ && reader_->allFound()) return;  // the old cache stands as it is
        if (!writing_) startWriting();
        if (!writer_) return;
        writer_->commit();
        // The cache folder changes only here, so only here is it swept.
        removeCachesOfGoneFolders(folder_);
    }

private:
    void startWriting() {
        writing_ = true;
        writer_ = AttributeCacheWriter::create(path_, dir_, newestTrusted_, dirPath_);
        if (writer_ && reader_) writer_->copyPrefix(path_, unchangedEnd_);
    }

    std::string folder_;
    std::string dirPath_;
    struct stat dir_ {};
    std::string path_;
    std::int64_t newestTrusted_ = 0;
    std::unique_ptr<AttributeCacheReader> reader_;
    std::unique_ptr<AttributeCacheWriter> writer_;
    std::uint64_t unchangedEnd_ = 0;
    bool writing_ = false;
};

// As many helpers as the run has CPUs beside its own, so that a run held to
// one CPU (taskset) starts none.
unsigned helperCount() {
    const unsigned cpus = usableCpus();
    return cpus > 1 ? std::min(cpus - 1, 3u) : 0;
}

}  // namespace

FsError forEachOrdinaryFile(const std::string& dir, bool withStatus, const HostNameFilter& wanted,
                            const OrdinaryFileVisitor& visit, const AttributeCacheSettings* cacheSettings,
                            ListingFault* fault, const DosAttributeReader& readAttribute) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return errnoError(errno, "listing", HostPath(dir));
    DIR* d = ::fdopendir(dfd);
    if (!d) {
        const int err = errno;
        ::close(dfd);
        return FsError(FsStatus::Failed, err, "listing", HostPath(dir));
    }
    Prober prober(dir, withStatus, readAttribute);
    std::optional<ProbeCrew> crew;
    // Only a listing of every file keeps the cache whole.
    const bool cacheable = cacheSettings && withStatus && !wanted;
    std::unique_ptr<ListingCache> cache;
    std::vector<Entry> batch;
    FsError status;
    bool atEnd = false, stopped = false;
    while (!atEnd && !stopped && status == FsStatus::Ok) {
        std::size_t n = 0;
        while (n < kBatch) {
            errno = 0;
            const dirent* e = ::readdir(d);
            if (!e) {
                // The end of the directory, or a read error that must not
                // pass for it; the entries before it are still visited.
                if (errno != 0) status = FsError(FsStatus::Failed, errno, "listing", HostPath(dir));
                atEnd = true;
                break;
            }
            if (e->d_name[0] == '.') continue;  // hidden on the host, and "." / ".."
            if (e->d_type != DT_REG && e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
            if (wanted && !wanted(e->d_name)) continue;
            if (n == batch.size()) batch.emplace_back();
            batch[n].name.assign(e->d_name);
            batch[n].type = e->d_type;
            ++n;
        }
        batch.resize(n);
        if (cacheable && n >= kCacheFrom && !cache) cache = std::make_unique<ListingCache>(dfd, dir, *cacheSettings);
        if (cache) cache->lookUp(batch);
        if (n >= kCrewFrom && !crew) {
            if (const unsigned helpers = helperCount()) crew.emplace(prober, dfd, helpers);
        }
        if (crew && n >= kCrewFrom)
            crew->probeAll(batch);
        else
            for (Entry& e : batch) prober.probe(e, dfd);
        for (const Entry& e : batch) {
            if (e.verdict == Entry::Verdict::Failed) {
                status =
                    FsError(FsStatus::Failed, e.error, e.attributeRead ? "reading the DOS attributes of" : "looking at",
                            HostPath(dir) / e.name);
                if (fault)
                    *fault = {e.name, std::string(e.attributeRead ? "user.DOSATTRIB" : "status") + ": " +
                                          std::strerror(e.error)};
                break;
            }
            if (cache) cache->account(e, e.verdict == Entry::Verdict::Listed || e.hiddenOrSystem);
            if (e.verdict == Entry::Verdict::Listed && !visit(e.name, e.status)) {
                stopped = true;
                break;
            }
        }
    }
    if (cache && status == FsStatus::Ok && !stopped) cache->commit();
    crew.reset();
    ::closedir(d);
    return status;
}

}  // namespace torumek
