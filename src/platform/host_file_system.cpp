#include "platform/host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unordered_map>
#include <unordered_set>

#include "platform/cp932.h"
#include "platform/cp932_text.h"
#include "platform/directory_listing.h"
#include "platform/dos_path.h"
#include "platform/fd_io.h"
#include "platform/same_content.h"
#include "platform/store_lock.h"
#include "platform/time_text.h"
#include "platform/wine_server.h"

namespace torumek {

namespace {

constexpr size_t kBufferSize = size_t{64} * 1024;
// Up to this length a line grows as it is read; a longer one is measured
// and read into a string of its own size.
constexpr size_t kLongLine = 1 << 20;

mode_t fileCreationMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A copy is never more readable than its source; we keep the right to read
// and replace it ourselves, or the next run could not refresh it.
mode_t copyMode(const struct stat& source) { return (source.st_mode & 0777) | S_IRUSR | S_IWUSR; }

bool syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

FsStatus statusFromErrno(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR: return FsStatus::NotFound;
        default: return FsStatus::Failed;
    }
}

bool readOnlyFile(const struct stat& st) { return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0; }

class HostLineReader final : public LineReader {
public:
    explicit HostLineReader(int fd) : fd_(fd), buf_(kBufferSize, '\0') {}
    ~HostLineReader() override { ::close(fd_); }

    bool next(Bytes& line) override {
        line.clear();
        bool any = false;
        while (true) {
            if (pos_ == len_ && !fill()) return any;
            any = true;
            const char* start = buf_.data() + pos_;
            const void* nl = std::memchr(start, '\n', len_ - pos_);
            if (nl) {
                size_t n = static_cast<size_t>(static_cast<const char*>(nl) - start);
                line.append(start, n);
                pos_ += n + 1;
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return true;
            }
            if (line.size() + (len_ - pos_) > kLongLine) return nextLong(line);
            line.append(start, len_ - pos_);
            pos_ = len_;
        }
    }

    bool failed() const override { return failed_; }
    std::uint64_t tell() const override { return bufStart_ + pos_; }

    bool seek(std::uint64_t offset) override {
        // Going back within what is buffered needs no read.
        if (offset >= bufStart_ && offset <= bufStart_ + len_) {
            pos_ = offset - bufStart_;
            return true;
        }
        if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
        bufStart_ = offset;
        pos_ = len_ = 0;
        return true;
    }

    std::string_view peek() override {
        if (pos_ == len_ && !fill()) return {};
        return std::string_view(buf_.data() + pos_, len_ - pos_);
    }

    void consume(std::size_t n) override { pos_ += n; }

private:
    // A line that grew past kLongLine, whose first bytes `line` holds up to
    // tell(): its end is found first, then the rest is read into a string of
    // its size, since growing it as it comes would keep the old copy beside
    // the new one at every step. A file that shrinks or gains a line end
    // between the two reads counts as a read error.
    bool nextLong(Bytes& line) {
        const std::uint64_t lineStart = tell() - line.size();
        bool ended = false;
        while (true) {
            const char* from = buf_.data() + pos_;
            if (const void* nl = std::memchr(from, '\n', len_ - pos_)) {
                pos_ += static_cast<size_t>(static_cast<const char*>(nl) - from);
                ended = true;
                break;
            }
            pos_ = len_;
            if (!fill()) break;
        }
        if (failed_) return false;
        // Offsets are 64-bit, as size_t is on every host we build for.
        const size_t length = tell() - lineStart;
        if (length > line.max_size()) return fail();
        const size_t have = line.size();
        const size_t gap = bufStart_ - lineStart - have;
        line.resize(length);
        for (size_t done = 0; done < gap;) {
            const ssize_t n =
                ::pread(fd_, line.data() + have + done, gap - done, static_cast<off_t>(lineStart + have + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return fail();
            done += static_cast<size_t>(n);
        }
        if (std::memchr(line.data() + have, '\n', gap)) return fail();
        std::memcpy(line.data() + have + gap, buf_.data(), pos_);
        if (ended) {
            ++pos_;
            if (line.back() == '\r') line.pop_back();
        }
        return true;
    }

    bool fail() {
        failed_ = true;
        return false;
    }

    bool fill() {
        bufStart_ += len_;
        pos_ = len_ = 0;
        const ssize_t n = readSome(fd_, buf_.data(), buf_.size());
        if (n < 0) failed_ = true;
        if (n <= 0) return false;
        len_ = static_cast<size_t>(n);
        return true;
    }

    int fd_;
    std::string buf_;
    std::uint64_t bufStart_ = 0;
    size_t pos_ = 0, len_ = 0;
    bool failed_ = false;
};

// Everything goes to a temporary dot-file (hidden from listings) beside the
// target and is renamed over it on commit.
class TempFile {
public:
    TempFile() = default;
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool create(const std::string& dir) {
        std::string templ = dir + "/" + kTemporaryPrefix + "XXXXXX";
        fd_ = ::mkstemp(templ.data());
        if (fd_ < 0) return false;
        path_ = templ;
        return true;
    }
    int fd() const { return fd_; }

    bool writeAll(const char* data, size_t n) { return torumek::writeAll(fd_, data, n); }

    // Data and mode reach the disk before the rename, and the rename before
    // we return, so a power cut leaves the old file or the new one. A file
    // that is no keeper (`flushed` false) is only renamed.
    FsStatus commit(const std::string& target, const timespec* mtime, mode_t mode, bool flushed = true) {
        if (::fchmod(fd_, mode) != 0) return FsStatus::Failed;
        if (mtime) {
            timespec times[2] = {*mtime, *mtime};
            if (::futimens(fd_, times) != 0) return FsStatus::Failed;
        }
        if (flushed && ::fsync(fd_) != 0) return FsStatus::Failed;
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) return FsStatus::Failed;
        if (::rename(path_.c_str(), target.c_str()) != 0) return statusFromErrno(errno);
        path_.clear();
        return !flushed || syncDirectory(target.substr(0, target.rfind('/'))) ? FsStatus::Ok : FsStatus::Failed;
    }

private:
    int fd_ = -1;
    std::string path_;
};

class HostLineWriter final : public LineWriter {
public:
    HostLineWriter(std::unique_ptr<TempFile> temp, std::string target, mode_t mode)
        : temp_(std::move(temp)), target_(std::move(target)), mode_(mode) {
        buf_.reserve(kBufferSize);
    }

    bool writeLine(const Bytes& line) override { return writeLineParts({line}); }

    bool writeLineParts(std::initializer_list<std::string_view> parts) override {
        for (std::string_view part : parts) {
            if (failed_) return false;
            // A part as large as the buffer goes out as it stands.
            if (part.size() >= kBufferSize) {
                flush();
                if (!failed_ && !temp_->writeAll(part.data(), part.size())) failed_ = true;
                continue;
            }
            buf_ += part;
            if (buf_.size() >= kBufferSize) flush();
        }
        if (failed_) return false;
        buf_ += "\r\n";
        if (buf_.size() >= kBufferSize) flush();
        return !failed_;
    }

    bool writeBytes(std::string_view bytes) override {
        if (failed_) return false;
        buf_ += bytes;
        if (buf_.size() >= kBufferSize) flush();
        return !failed_;
    }

    FsStatus commit() override {
        flush();
        if (failed_ || committed_) return FsStatus::Failed;
        committed_ = true;
        return temp_->commit(target_, nullptr, mode_);
    }

private:
    void flush() {
        if (!failed_ && !buf_.empty() && !temp_->writeAll(buf_.data(), buf_.size())) failed_ = true;
        buf_.clear();
    }

    std::unique_ptr<TempFile> temp_;
    std::string target_;
    mode_t mode_;
    std::string buf_;
    bool failed_ = false;
    bool committed_ = false;
};

// `target` becomes another name of the open file `fd` (at `host`): a link
// under a temporary name beside it, checked to be that very file, renamed
// over the target. NotFound when the store cannot hold a link there
// (another file system, no links, too many), so that a copy serves instead.
FsStatus linkInPlace(int fd, const std::string& host, const std::string& target) {
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) return FsStatus::Failed;
    struct stat now {};
    if (::lstat(target.c_str(), &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino)
        return FsStatus::Ok;
    std::string temp = target.substr(0, target.rfind('/')) + "/" + kTemporaryPrefix + "XXXXXX";
    const int reserved = ::mkstemp(temp.data());
    if (reserved < 0) return statusFromErrno(errno);
    ::close(reserved);
    ::unlink(temp.c_str());
    if (::link(host.c_str(), temp.c_str()) != 0) return FsStatus::NotFound;
    struct stat linked {};
    if (::lstat(temp.c_str(), &linked) != 0 || linked.st_dev != opened.st_dev || linked.st_ino != opened.st_ino) {
        ::unlink(temp.c_str());
        return FsStatus::NotFound;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return err == ENOENT ? FsStatus::Failed : statusFromErrno(err);
    }
    return syncDirectory(target.substr(0, target.rfind('/'))) ? FsStatus::Ok : FsStatus::Failed;
}

}  // namespace

struct HostFileSystem::Impl {
    DriveTable drives;
    AttributeCacheSettings attributeCache{defaultAttributeCacheFolder()};
    DosAttributeReader attributeReader;
    std::optional<FileSystem::FileFault> listingFault;

    // Directory listings by host path, upper-cased CP932 name -> host name,
    // so that case-insensitive lookups cost one scan per directory change
    // instead of one per file.
    struct Listing {
        timespec mtime{};
        std::unordered_map<Bytes, std::string> names;
        std::unordered_set<std::string> exact;  // names as on disk, which win over case-folded ones
    };
    std::unordered_map<std::string, Listing> listings;

    const Listing* listing(const std::string& dir) {
        struct stat st {};
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            listings.erase(dir);
            return nullptr;
        }
        auto it = listings.find(dir);
        if (it != listings.end() && sameTime(it->second.mtime, st.st_mtim)) return &it->second;
        DIR* d = ::opendir(dir.c_str());
        if (!d) return nullptr;
        Listing l;
        l.mtime = st.st_mtim;
        while (true) {
            errno = 0;
            dirent* e = ::readdir(d);
            if (!e) break;
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            // The first of several names that differ only in case wins.
            l.names.emplace(upperAscii(hostNameToCp932(e->d_name)), e->d_name);
            l.exact.insert(e->d_name);
        }
        const bool readError = errno != 0;
        ::closedir(d);
        // Half a listing must not pass for the directory.
        if (readError) return nullptr;
        return &(listings[dir] = std::move(l));
    }

    // The host path of the drive root of a DOS path, and its components.
    FsStatus driveRoot(const Bytes& dosPath, std::string& host, std::vector<Bytes>& parts) {
        auto parsed = parseDosPath(dosPath);
        if (!parsed) return FsStatus::BadPath;
        auto root = drives.roots.find(parsed->drive);
        if (root == drives.roots.end()) return FsStatus::BadPath;
        host = root->second;
        redirectSystemDirectory(*parsed, root->second);
        parts = std::move(parsed->components);
        return FsStatus::Ok;
    }

    // Host path of a DOS path that trusts the cached listings and touches
    // the disk not at all, so a loop over thousands of files costs one
    // system call each; callers fall back to resolveCareful() when the path
    // it gives does not exist.
    FsStatus resolveQuick(const Bytes& dosPath, std::string& host) {
        std::vector<Bytes> parts;
        if (FsStatus s = driveRoot(dosPath, host, parts); s != FsStatus::Ok) return s;
        for (const Bytes& part : parts) {
            std::string exact = cp932ToHostName(part);
            auto cached = listings.find(host);
            if (cached != listings.end()) {
                auto hit = cached->second.names.find(upperAscii(part));
                if (hit != cached->second.names.end() && !cached->second.exact.count(exact)) exact = hit->second;
            }
            host += "/" + exact;
        }
        return FsStatus::Ok;
    }

    // Host path of a DOS path as the disk has it now: each component is the
    // exact name when it is on disk, otherwise the on-disk name equal to it
    // without regard to case, otherwise the name as written (a file about to
    // be created). `leafExists` tells whether the last component is on disk.
    FsStatus resolveCareful(const Bytes& dosPath, std::string& host, bool* leafExists = nullptr) {
        std::vector<Bytes> parts;
        if (FsStatus s = driveRoot(dosPath, host, parts); s != FsStatus::Ok) return s;
        if (leafExists) *leafExists = true;
        bool missingDir = false;
        const auto inHost = [&host](const std::string& name) {
            std::string path = host;
            path += '/';
            path += name;
            return path;
        };
        for (size_t i = 0; i < parts.size(); ++i) {
            bool last = i + 1 == parts.size();
            std::string exact = cp932ToHostName(parts[i]);
            struct stat st {};
            bool exists = ::lstat(inHost(exact).c_str(), &st) == 0;
            // Names on DOS drives are mostly all upper or all lower case:
            // those are tried before a big directory is read whole.
            for (const Bytes& folded : {upperAscii(parts[i]), lowerAscii(parts[i])}) {
                if (exists) break;
                std::string name = cp932ToHostName(folded);
                if (name != exact && ::lstat(inHost(name).c_str(), &st) == 0) {
                    exact = std::move(name);
                    exists = true;
                }
            }
            if (!exists) {
                if (const Listing* l = listing(host)) {
                    auto hit = l->names.find(upperAscii(parts[i]));
                    if (hit != l->names.end()) {
                        exact = hit->second;
                        exists = true;
                    }
                }
            }
            host += "/" + exact;
            // Go on to the end, so that a message can name the whole path.
            if (!exists && !last) missingDir = true;
            if (last && leafExists) *leafExists = exists;
        }
        return missingDir ? FsStatus::NotFound : FsStatus::Ok;
    }

    // On a Wine prefix's drive, WINDOWS\SYSTEM names the prefix's system
    // directory as long as no folder of that name exists.
    void redirectSystemDirectory(DosPath& path, const std::string& rootHost) {
        auto system = drives.systemDirectories.find(path.drive);
        if (system == drives.systemDirectories.end() || path.components.size() < 2) return;
        if (upperAscii(path.components[0]) != "WINDOWS" || upperAscii(path.components[1]) != "SYSTEM") return;
        const Listing* root = listing(rootHost);
        if (!root) return;
        auto windows = root->names.find("WINDOWS");
        if (windows == root->names.end()) return;
        const Listing* inWindows = listing(rootHost + "/" + windows->second);
        if (inWindows && inWindows->names.count("SYSTEM")) return;
        path.components[1] = hostNameToCp932(system->second);
    }

    // Runs `op` on the quick path, and once more on the careful path when
    // the quick one was not there. `op` returns 0 or an errno value.
    template <class Op>
    int onPath(const Bytes& dosPath, Op op, FsStatus& status) {
        std::string host;
        status = resolveQuick(dosPath, host);
        if (status != FsStatus::Ok) return -1;
        int err = op(host);
        if (err != ENOENT && err != ENOTDIR) return err;
        std::string careful;
        status = resolveCareful(dosPath, careful);
        if (status != FsStatus::Ok) return err;
        if (careful != host) err = op(careful);
        return err;
    }

    // Splits a resolved path into its directory.
    static std::string dirOf(const std::string& host) { return host.substr(0, host.rfind('/')); }

    // A target about to be replaced: refuse read-only files and directories.
    // `mode` gets the mode a rewrite keeps: the replaced file's, or the
    // usual one for a new file.
    FsStatus checkTarget(const std::string& host, mode_t* mode = nullptr) {
        struct stat st {};
        if (mode) *mode = fileCreationMode();
        if (::stat(host.c_str(), &st) != 0) return errno == ENOENT ? FsStatus::Ok : statusFromErrno(errno);
        if (!S_ISREG(st.st_mode)) return FsStatus::Failed;
        if (readOnlyFile(st)) return FsStatus::ReadOnly;
        if (mode) *mode = st.st_mode & 0777;
        return FsStatus::Ok;
    }

    // Opened without waiting (a FIFO's open would block until a writer
    // comes) and checked on the open file, so what is read is the regular
    // file that was looked at; a device never becomes our terminal.
    int openRegular(const Bytes& dosPath, FsStatus& status, struct stat* out = nullptr) {
        int fd = -1;
        int err = onPath(
            dosPath,
            [&](const std::string& host) {
                fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
                return fd < 0 ? errno : 0;
            },
            status);
        if (status != FsStatus::Ok) return -1;
        if (fd < 0) {
            status = err == ENXIO                    ? FsStatus::NotRegular
                     : err == EACCES || err == EPERM ? FsStatus::Denied
                                                     : statusFromErrno(err);
            return -1;
        }
        struct stat st {};
        const bool looked = ::fstat(fd, &st) == 0;
        if (!looked || !S_ISREG(st.st_mode)) {
            status = looked ? FsStatus::NotRegular : FsStatus::Failed;
            ::close(fd);
            return -1;
        }
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            ::close(fd);
            status = FsStatus::Failed;
            return -1;
        }
        if (out) *out = st;
        return fd;
    }

    bool statRegular(const Bytes& dosPath, struct stat& st) {
        FsStatus status = FsStatus::Ok;
        int err = onPath(
            dosPath, [&](const std::string& host) { return ::stat(host.c_str(), &st) == 0 ? 0 : errno; }, status);
        return status == FsStatus::Ok && err == 0 && S_ISREG(st.st_mode);
    }
};

HostFileSystem::HostFileSystem(DriveTable drives) : impl_(std::make_unique<Impl>()) {
    impl_->drives = std::move(drives);
}

HostFileSystem::~HostFileSystem() = default;

std::optional<char> HostFileSystem::winePrefixDrive() const { return impl_->drives.winePrefixDrive; }

bool HostFileSystem::wineServerRunning() const {
    const std::optional<char> drive = impl_->drives.winePrefixDrive;
    if (!drive) return false;
    const auto root = impl_->drives.roots.find(*drive);
    return root != impl_->drives.roots.end() && torumek::wineServerRunning(root->second);
}

Bytes HostFileSystem::currentDirectory() const {
    Bytes cwd;
    cwd += impl_->drives.currentDrive;
    cwd += ":\\";
    cwd += hostNameToCp932(impl_->drives.currentSubdir);
    return cwd;
}

// The ordinary files of a directory matching the last component of a DOS
// pattern, with their status when `withTimes` asks for it. A read error
// (of the directory or of an entry's status) is Failed, never the end;
// `stopped` tells whether `visit` stopped the walk.
template <class Visit>
static FsStatus enumerate(HostFileSystem::Impl& impl, const Bytes& dosPattern, bool withTimes, Visit visit,
                          bool* stopped = nullptr) {
    impl.listingFault.reset();
    size_t cut = dosPattern.rfind('\\');
    if (cut == Bytes::npos) return FsStatus::BadPath;
    Bytes dirPath = dosPattern.substr(0, cut + 1);
    Bytes pattern = dosPattern.substr(cut + 1);
    std::string dir;
    bool exists = false;
    const FsStatus resolved = impl.resolveCareful(dirPath, dir, &exists);
    if (resolved != FsStatus::Ok) return resolved;
    if (!exists) return FsStatus::NotFound;
    HostNameFilter wanted;
    if (pattern != "*.*" && pattern != "*")
        wanted = [&](std::string_view host) { return dosWildcardMatch(pattern, hostNameToCp932(host)); };
    bool halted = false;
    ListingFault fault;
    const FsStatus status = forEachOrdinaryFile(
        dir, withTimes, wanted,
        [&](std::string_view host, const struct stat& st) {
            halted = !visit(hostNameToCp932(host), st);
            return !halted;
        },
        &impl.attributeCache, &fault, impl.attributeReader);
    if (stopped) *stopped = halted;
    if (!fault.hostName.empty())
        impl.listingFault = FileSystem::FileFault{hostNameToCp932(fault.hostName), fault.reason};
    return status;
}

std::vector<Bytes> HostFileSystem::list(const Bytes& dosPattern, FsStatus* status) {
    std::vector<Bytes> names;
    const FsStatus s = enumerate(*impl_, dosPattern, false, [&](Bytes&& name, const struct stat&) {
        names.push_back(std::move(name));
        return true;
    });
    if (status) *status = s;
    return names;
}

std::vector<FileSystem::ListedFile> HostFileSystem::listWithTimes(const Bytes& dosPattern, FsStatus* status) {
    std::vector<ListedFile> files;
    forEachWithTime(
        dosPattern,
        [&](const ListedFile& file) {
            files.push_back(file);
            return true;
        },
        status);
    return files;
}

bool HostFileSystem::forEachWithTime(const Bytes& dosPattern, const std::function<bool(const ListedFile&)>& visit,
                                     FsStatus* status) {
    ModificationTimeTexts times;
    ListedFile file;
    bool stopped = false;
    const FsStatus s = enumerate(
        *impl_, dosPattern, true,
        [&](Bytes&& name, const struct stat& st) {
            file.name = std::move(name);
            file.modified = times.of(st.st_mtim);
            return visit(file);
        },
        &stopped);
    if (status) *status = s;
    return !stopped && (s == FsStatus::Ok || s == FsStatus::NotFound);
}

bool HostFileSystem::canOpen(const Bytes& dosPath) {
    FsStatus status = FsStatus::Ok;
    int fd = impl_->openRegular(dosPath, status);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::optional<std::uint64_t> HostFileSystem::fileLength(const Bytes& dosPath) {
    struct stat st {};
    if (!impl_->statRegular(dosPath, st)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::optional<Bytes> HostFileSystem::modificationText(const Bytes& dosPath) {
    struct stat st {};
    if (!impl_->statRegular(dosPath, st)) return std::nullopt;
    return modificationTimeText(st.st_mtim);
}

FsStatus HostFileSystem::copy(const Bytes& fromDosPath, const Bytes& toDosPath) {
    FsStatus status = FsStatus::Ok;
    struct stat src {};
    int in = impl_->openRegular(fromDosPath, status, &src);
    if (in < 0) return status;
    std::string target;
    status = impl_->resolveCareful(toDosPath, target);
    if (status == FsStatus::Ok) status = impl_->checkTarget(target);
    // A target that already holds the source's bytes, time and mode is what
    // the copy would make: left as it is, it costs no write and no flush.
    if (status == FsStatus::Ok && holdsSameContent(in, src, target, copyMode(src))) {
        ::close(in);
        return FsStatus::Ok;
    }
    auto temp = std::make_unique<TempFile>();
    if (status == FsStatus::Ok && !temp->create(Impl::dirOf(target))) status = statusFromErrno(errno);
    if (status == FsStatus::Ok) {
        std::string buf(kBufferSize, '\0');
        while (true) {
            const ssize_t n = readSome(in, buf.data(), buf.size());
            if (n < 0) status = FsStatus::Failed;
            if (n <= 0) break;
            if (!temp->writeAll(buf.data(), static_cast<size_t>(n))) {
                status = FsStatus::Failed;
                break;
            }
        }
    }
    ::close(in);
    if (status != FsStatus::Ok) return status;
    return temp->commit(target, &src.st_mtim, copyMode(src));
}

FsStatus HostFileSystem::copySharing(const Bytes& fromDosPath, const Bytes& toDosPath, const Bytes& earlierDosPath) {
    FsStatus status = FsStatus::Ok;
    struct stat src {};
    struct stat earlier {};
    const int in = impl_->openRegular(fromDosPath, status, &src);
    if (in < 0) return status;
    const int old = impl_->openRegular(earlierDosPath, status, &earlier);
    // A read-only earlier file would make the target read-only too, and
    // refuse the next copy onto it.
    const bool same =
        old >= 0 && !readOnlyFile(earlier) && earlier.st_size == src.st_size &&
        ((earlier.st_dev == src.st_dev && earlier.st_ino == src.st_ino) || sameBytes(in, old, src.st_size));
    ::close(in);
    std::string target;
    std::string earlierHost;
    if (same && impl_->resolveCareful(toDosPath, target) == FsStatus::Ok &&
        impl_->checkTarget(target) == FsStatus::Ok &&
        impl_->resolveCareful(earlierDosPath, earlierHost) == FsStatus::Ok) {
        const FsStatus linked = linkInPlace(old, earlierHost, target);
        if (linked != FsStatus::NotFound) {
            ::close(old);
            return linked;
        }
    }
    if (old >= 0) ::close(old);
    return copy(fromDosPath, toDosPath);
}

bool HostFileSystem::sameFile(const Bytes& aDosPath, const Bytes& bDosPath) {
    struct stat a {};
    struct stat b {};
    return impl_->statRegular(aDosPath, a) && impl_->statRegular(bDosPath, b) && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

FsStatus HostFileSystem::remove(const Bytes& dosPath) {
    std::string host;
    bool exists = false;
    FsStatus status = impl_->resolveCareful(dosPath, host, &exists);
    if (status != FsStatus::Ok) return status;
    if (!exists) return FsStatus::NotFound;
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) return statusFromErrno(errno);
    if (!S_ISREG(st.st_mode)) return FsStatus::Failed;
    if (readOnlyFile(st)) return FsStatus::ReadOnly;
    if (::unlink(host.c_str()) != 0) return statusFromErrno(errno);
    return FsStatus::Ok;
}

FsStatus HostFileSystem::move(const Bytes& fromDosPath, const Bytes& toDosPath) {
    FsStatus status = FsStatus::Ok;
    struct stat src {};
    const int in = impl_->openRegular(fromDosPath, status, &src);
    if (in < 0) return status;
    std::string from;
    std::string target;
    status = impl_->resolveCareful(fromDosPath, from);
    if (status == FsStatus::Ok) status = impl_->resolveCareful(toDosPath, target);
    if (status == FsStatus::Ok) status = impl_->checkTarget(target);
    if (status != FsStatus::Ok) {
        ::close(in);
        return status;
    }
    // Only a file of ours with one name, under the name that was opened, is
    // renamed: anything else is copied, as copy() would.
    struct stat named {};
    const bool ours = ::lstat(from.c_str(), &named) == 0 && S_ISREG(named.st_mode) && named.st_dev == src.st_dev &&
                      named.st_ino == src.st_ino && src.st_nlink == 1 && src.st_uid == ::geteuid();
    bool renamed = false;
    if (ours && !holdsSameContent(in, src, target, copyMode(src))) {
        const bool ready =
            ((src.st_mode & 07777) == copyMode(src) || ::fchmod(in, copyMode(src)) == 0) && ::fsync(in) == 0;
        if (ready && ::rename(from.c_str(), target.c_str()) == 0)
            renamed = true;
        else if (ready && errno != EXDEV)
            status = statusFromErrno(errno);
    }
    ::close(in);
    if (status != FsStatus::Ok) return status;
    if (!renamed) return FileSystem::move(fromDosPath, toDosPath);
    const std::string targetDir = target.substr(0, target.rfind('/'));
    const std::string fromDir = from.substr(0, from.rfind('/'));
    return syncDirectory(targetDir) && (fromDir == targetDir || syncDirectory(fromDir)) ? FsStatus::Ok
                                                                                        : FsStatus::Failed;
}

std::unique_ptr<LineReader> HostFileSystem::openRead(const Bytes& dosPath, FsStatus* status) {
    FsStatus s = FsStatus::Ok;
    int fd = impl_->openRegular(dosPath, s);
    if (status) *status = s;
    if (fd < 0) return nullptr;
    return std::make_unique<HostLineReader>(fd);
}

std::unique_ptr<LineWriter> HostFileSystem::openWrite(const Bytes& dosPath, FsStatus* status) {
    std::string target;
    FsStatus s = impl_->resolveCareful(dosPath, target);
    mode_t mode = 0;
    if (s == FsStatus::Ok) s = impl_->checkTarget(target, &mode);
    auto temp = std::make_unique<TempFile>();
    if (s == FsStatus::Ok && !temp->create(Impl::dirOf(target))) s = statusFromErrno(errno);
    if (status) *status = s;
    if (s != FsStatus::Ok) return nullptr;
    return std::make_unique<HostLineWriter>(std::move(temp), target, mode);
}

std::optional<std::string> HostFileSystem::readBytes(const Bytes& dosPath, std::uint64_t maxBytes) {
    FsStatus status = FsStatus::Ok;
    struct stat st {};
    int fd = impl_->openRegular(dosPath, status, &st);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> out;
    if (static_cast<std::uint64_t>(st.st_size) <= maxBytes) {
        std::string data;
        // One allocation of the right size: a registry file is megabytes.
        data.reserve(static_cast<size_t>(st.st_size));
        char buf[kBufferSize];
        while (true) {
            const ssize_t n = readSome(fd, buf, sizeof buf);
            if (n < 0) {
                data.clear();
                break;
            }
            if (n == 0) {
                out = std::move(data);
                break;
            }
            data.append(buf, static_cast<size_t>(n));
            if (data.size() > maxBytes) break;
        }
    }
    ::close(fd);
    return out;
}

namespace {

// The open file `fd` of status `st` whole into `out`, read straight into its
// memory: no copy of a megabyte file on the way. Empty and false when it
// cannot be read or exceeds maxBytes.
bool readInto(int fd, const struct stat& st, std::uint64_t maxBytes, WholeFile& out) {
    out.clear();
    bool whole = false;
    // A byte more than the length, so that the end is seen without growing.
    if (static_cast<std::uint64_t>(st.st_size) <= maxBytes && out.reserve(static_cast<size_t>(st.st_size) + 1)) {
        while (out.room() > 0 || out.reserve(out.size() * 2)) {
            const ssize_t n = readSome(fd, out.end(), out.room());
            if (n <= 0) {
                whole = n == 0;
                break;
            }
            out.grew(static_cast<size_t>(n));
            if (out.size() > maxBytes) break;
        }
    }
    if (!whole) out.clear();
    return whole;
}

}  // namespace

bool HostFileSystem::readWhole(const Bytes& dosPath, std::uint64_t maxBytes, WholeFile& out) {
    out.clear();
    FsStatus status = FsStatus::Ok;
    struct stat st {};
    const int fd = impl_->openRegular(dosPath, status, &st);
    if (fd < 0) return false;
    const bool whole = readInto(fd, st, maxBytes, out);
    ::close(fd);
    return whole;
}

FsStatus HostFileSystem::workCopy(const Bytes& fromDosPath, const Bytes& toDosPath, std::uint64_t maxBytes,
                                  WholeFile& bytes) {
    bytes.clear();
    FsStatus status = FsStatus::Ok;
    struct stat src {};
    const int in = impl_->openRegular(fromDosPath, status, &src);
    if (in < 0) return status;
    std::string target;
    status = impl_->resolveCareful(toDosPath, target);
    if (status == FsStatus::Ok) status = impl_->checkTarget(target);
    if (status == FsStatus::Ok && !readInto(in, src, maxBytes, bytes)) status = FsStatus::Failed;
    ::close(in);
    auto temp = std::make_unique<TempFile>();
    if (status == FsStatus::Ok && !temp->create(Impl::dirOf(target))) status = statusFromErrno(errno);
    if (status == FsStatus::Ok && !temp->writeAll(bytes.view().data(), bytes.size())) status = FsStatus::Failed;
    if (status == FsStatus::Ok) status = temp->commit(target, &src.st_mtim, copyMode(src), false);
    if (status != FsStatus::Ok) bytes.clear();
    return status;
}

std::optional<FileSystem::FileFault> HostFileSystem::lastListingFault() const { return impl_->listingFault; }

void HostFileSystem::setDosAttributeReader(DosAttributeReader reader) { impl_->attributeReader = std::move(reader); }

std::optional<std::string> HostFileSystem::hostPath(const Bytes& dosPath) {
    std::string host;
    if (impl_->resolveCareful(dosPath, host) == FsStatus::BadPath) return std::nullopt;
    return host;
}

FsStatus writeLines(FileSystem& fs, const Bytes& dosPath, const std::vector<Bytes>& lines) {
    FsStatus status = FsStatus::Ok;
    auto w = fs.openWrite(dosPath, &status);
    if (!w) return status;
    for (const auto& l : lines)
        if (!w->writeLine(l)) return FsStatus::Failed;
    return w->commit();
}

}  // namespace torumek
