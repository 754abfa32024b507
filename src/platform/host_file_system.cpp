/*
 * Serves DOS file operations from POSIX directories. The lookup held in Impl turns a DOS path into
 * a host path; single files are then opened by openRegular(), or looked at by statRegular() where
 * their status is enough. New contents go into a temporary file in the target's folder, which is
 * then committed under the target's name. Listings run through enumerate(), which leaves its last
 * fault in Impl for lastListingFault(). While flushes are held, renames only note their
 * directories, so flushHeldDirectories() has to run before holdDirectoryFlushes(false) forgets
 * them.
 */
#include "platform/host_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/case_blind_lookup.h"
#include "platform/cp932.h"
#include "platform/directory_listing.h"
#include "platform/dos_path.h"
#include "platform/durable_write.h"
#include "platform/fd_io.h"
#include "platform/folder_files.h"
#include "platform/host_line_reader.h"
#include "platform/same_content.h"
#include "platform/snapshot_walk.h"
#include "platform/time_text.h"
#include "platform/unless_same_writer.h"
#include "platform/wine_server.h"

namespace torumek {

namespace {

// A copy is never more readable than its source; we keep the right to read
// and replace it ourselves, or the next run could not refresh it.
mode_t copyMode(const struct stat& source) { return (source.st_mode & 0777) | S_IRUSR | S_IWUSR; }

// Only the owner's write bit counts: 0444 is read-only, 0644 is not. A directory is never
// read-only here, so callers have to refuse directories by a test of their own.
bool readOnlyFile(const struct stat& st) { return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0; }

}  // namespace

struct HostFileSystem::Impl {
    explicit Impl(DriveTable drives) : paths(std::move(drives)) {}

    CaseBlindLookup paths;
    AttributeCacheSettings attributeCache{defaultAttributeCacheFolder()};
    DosAttributeReader attributeReader;
    // Set by enumerate() alone, which also resets it at its start, so it speaks of the latest
    // listing and not of an earlier one.
    std::optional<FileSystem::FileFault> listingFault;
    bool holdFlushes = false;
    // openWrite() hands the address of this vector to the writer it makes while flushes are held,
    // so it has to stay in place as long as such a writer is in use.
    std::vector<std::string> heldDirs;  // renamed into, not yet flushed

    // Runs `op` on the quick path, and once more on the careful path when
    // the quick one was not there. `op` returns 0 or an errno value; `used`
    // gets the host path it last ran on.
    template <class Op>
    int onPath(const Bytes& dosPath, Op op, FsStatus& status, std::string& used) {
        // On a failed resolve here the result is -1, which is no errno value, so callers test
        // `status` before they look at the result.
        status = paths.resolveQuick(dosPath, used);
        if (status != FsStatus::Ok) return -1;
        int err = op(used);
        // Only "not there" answers are worth a second look; success and errors such as EACCES are
        // final. As `op` may run twice, it must be fit to be repeated, like the open below, which
        // sets `fd` afresh each time.
        if (err != ENOENT && err != ENOTDIR) return err;
        std::string careful;
        status = paths.resolveCareful(dosPath, careful);
        if (status != FsStatus::Ok) return err;
        // The same path again would only fail again, so the first error stands.
        if (careful != used) {
            used = std::move(careful);
            err = op(used);
        }
        return err;
    }

    // Splits a resolved path into its directory.
    static std::string dirOf(const std::string& host) { return HostPath(host).parent().str(); }

    // A target about to be replaced: refuse read-only files and directories.
    // `mode` gets the mode a rewrite keeps: the replaced file's, or none for
    // a new file, which takes what the umask leaves.
    static FsError checkTarget(const std::string& host, std::optional<mode_t>* mode = nullptr) {
        // stat() follows symbolic links, so a link to a directory is refused like the directory
        // itself. A missing target is no error: it is simply a new file.
        struct stat st {};
        if (mode) mode->reset();
        if (::stat(host.c_str(), &st) != 0)
            return errno == ENOENT ? FsError() : errnoError(errno, "looking at", HostPath(host));
        if (!S_ISREG(st.st_mode)) return FsError(FsStatus::Failed, 0, "replacing", HostPath(host));
        if (readOnlyFile(st)) return FsError(FsStatus::ReadOnly, 0, "replacing", HostPath(host));
        if (mode) *mode = st.st_mode & 0777;
        return FsError();
    }

    // Opened without waiting (a FIFO's open would block until a writer
    // comes) and checked on the open file, so what is read is the regular
    // file that was looked at; a device never becomes our terminal.
    int openRegular(const Bytes& dosPath, FsError& status, struct stat* out = nullptr) {
        // On success the caller owns the descriptor and must close it; on failure the result is
        // -1, nothing stays open, and `status` tells why. `out` is written only on success.
        int fd = -1;
        std::string host;
        FsStatus resolved = FsStatus::Ok;
        const int err = onPath(
            dosPath,
            [&](const std::string& path) {
                fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
                return fd < 0 ? errno : 0;
            },
            resolved, host);
        if (resolved != FsStatus::Ok) {
            status = FsError(resolved, 0, "opening", HostPath(host));
            return -1;
        }
        if (fd < 0) {
            status = errnoError(err, "opening", HostPath(host));
            // Opening a socket gives ENXIO: something is there, but it is not a file that can be
            // read.
            if (err == ENXIO) status.status = FsStatus::NotRegular;
            if (err == EACCES || err == EPERM) status.status = FsStatus::Denied;
            return -1;
        }
        // The open descriptor is asked, not the path, which might by now name another file.
        // Callers compare sizes and inodes with this status, so it has to belong to what they
        // read.
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            status = FsError(FsStatus::Failed, errno, "looking at", HostPath(host));
            ::close(fd);
            return -1;
        }
        if (!S_ISREG(st.st_mode)) {
            status = FsError(FsStatus::NotRegular, 0, "opening", HostPath(host));
            ::close(fd);
            return -1;
        }
        // O_NONBLOCK was only needed for the open itself. The other flags are kept and it alone is
        // taken off, so that later reads wait for data as usual.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            status = FsError(FsStatus::Failed, errno, "opening", HostPath(host));
            ::close(fd);
            return -1;
        }
        status = FsError();
        if (out) *out = st;
        return fd;
    }

    // Looks at a file without opening it, so one we may not read still gives its length and time.
    // The result is Ok only for a regular file, and `st` is meaningful only then.
    FsError statRegular(const Bytes& dosPath, struct stat& st) {
        FsStatus resolved = FsStatus::Ok;
        std::string host;
        const int err = onPath(
            dosPath, [&](const std::string& path) { return ::stat(path.c_str(), &st) == 0 ? 0 : errno; }, resolved,
            host);
        if (resolved != FsStatus::Ok) return FsError(resolved, 0, "looking at", HostPath(host));
        if (err != 0) {
            FsError failed = errnoError(err, "looking at", HostPath(host));
            if (err == EACCES || err == EPERM) failed.status = FsStatus::Denied;
            return failed;
        }
        if (!S_ISREG(st.st_mode)) return FsError(FsStatus::NotRegular, 0, "looking at", HostPath(host));
        return FsError();
    }
};

HostFileSystem::HostFileSystem(DriveTable drives) : impl_(std::make_unique<Impl>(std::move(drives))) {}

// Defined here and not in the header, since destroying the unique_ptr needs the whole of Impl.
HostFileSystem::~HostFileSystem() = default;

std::optional<char> HostFileSystem::winePrefixDrive() const { return impl_->paths.drives().winePrefixDrive; }

// False too when there is no prefix drive, or when that drive has no root in the table: then there
// is no folder to ask about.
bool HostFileSystem::wineServerRunning() const {
    const std::optional<char> drive = impl_->paths.drives().winePrefixDrive;
    if (!drive) return false;
    const auto root = impl_->paths.drives().roots.find(*drive);
    return root != impl_->paths.drives().roots.end() && torumek::wineServerRunning(root->second.str());
}

Bytes HostFileSystem::currentDirectory() const {
    Bytes cwd;
    cwd += impl_->paths.drives().currentDrive;
    cwd += ":\\";
    cwd += hostNameToCp932(impl_->paths.drives().currentSubdir);
    return cwd;
}

// The ordinary files of a directory matching the last component of a DOS
// pattern, with their status when `withTimes` asks for it. A read error
// (of the directory or of an entry's status) is Failed, never the end;
// `stopped` tells whether `visit` stopped the walk.
template <class Visit>
static FsError enumerate(HostFileSystem::Impl& impl, const Bytes& dosPattern, bool withTimes, Visit visit,
                         bool* stopped = nullptr) {
    impl.listingFault.reset();
    size_t cut = dosPattern.rfind('\\');
    if (cut == Bytes::npos) return FsStatus::BadPath;
    Bytes dirPath = dosPattern.substr(0, cut + 1);
    Bytes pattern = dosPattern.substr(cut + 1);
    std::string dir;
    bool exists = false;
    const FsStatus resolved = impl.paths.resolveCareful(dirPath, dir, &exists);
    if (resolved != FsStatus::Ok) return FsError(resolved, 0, "listing", HostPath(dir));
    // A resolved path need not exist, so a missing folder is reported here as NotFound, which
    // forEachWithTime() takes for a complete, empty listing.
    if (!exists) return FsError(FsStatus::NotFound, 0, "listing", HostPath(dir));
    HostNameFilter wanted;
    // Both patterns mean every name in DOS, even one without a dot, so no filter is set and no
    // name has to be converted just to be matched.
    if (pattern != "*.*" && pattern != "*")
        wanted = [&](std::string_view host) { return dosWildcardMatch(pattern, hostNameToCp932(host)); };
    bool halted = false;
    ListingFault fault;
    FsError status = forEachOrdinaryFile(
        dir, withTimes, wanted,
        [&](std::string_view host, const struct stat& st) {
            // The visitor answers true to go on; its false is remembered, since the status of the
            // walk alone would not show who ended it.
            halted = !visit(hostNameToCp932(host), st);
            return !halted;
        },
        &impl.attributeCache, &fault, impl.attributeReader);
    // Reached only when the folder was there to be walked. The early returns above leave
    // `*stopped` alone, so the caller has to start it as false.
    if (stopped) *stopped = halted;
    if (!fault.hostName.empty())
        impl.listingFault = FileSystem::FileFault{hostNameToCp932(fault.hostName), fault.reason};
    return status;
}

// On an error the names gathered before it are still returned, so a caller that needs the whole
// folder must look at `status`.
std::vector<Bytes> HostFileSystem::list(const Bytes& dosPattern, FsError* status) {
    std::vector<Bytes> names;
    FsError s = enumerate(*impl_, dosPattern, false, [&](Bytes&& name, const struct stat&) {
        names.push_back(std::move(name));
        return true;
    });
    if (status) *status = std::move(s);
    return names;
}

// Keeps what forEachWithTime() visits. Here too a list cut short by an error is returned as far as
// it got, and only `status` shows it.
std::vector<FileSystem::ListedFile> HostFileSystem::listWithTimes(const Bytes& dosPattern, FsError* status) {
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
                                     FsError* status) {
    ModificationTimeTexts times;
    // One object serves for all files of the walk and is overwritten for the next one, so a
    // visitor must copy what it wants to keep, as listWithTimes() does.
    ListedFile file;
    bool stopped = false;
    FsError s = enumerate(
        *impl_, dosPattern, true,
        [&](Bytes&& name, const struct stat& st) {
            file.name = std::move(name);
            file.modified = times.of(st.st_mtim);
            return visit(file);
        },
        &stopped);
    // True means that nothing was left out: the visitor did not stop and no error came up. A
    // folder that is not there counts as wholly visited. This is worked out before `s` is moved
    // from.
    const bool whole = !stopped && (s == FsStatus::Ok || s == FsStatus::NotFound);
    if (status) *status = std::move(s);
    return whole;
}

bool HostFileSystem::canOpen(const Bytes& dosPath) {
    FsError status;
    // A real open, so the answer takes in permissions and the file's type: a directory or a FIFO
    // gives false.
    int fd = impl_->openRegular(dosPath, status);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

Result<std::uint64_t> HostFileSystem::fileLength(const Bytes& dosPath) {
    struct stat st {};
    if (FsError looked = impl_->statRegular(dosPath, st); !looked.ok()) return looked;
    return static_cast<std::uint64_t>(st.st_size);
}

Result<Bytes> HostFileSystem::modificationText(const Bytes& dosPath) {
    struct stat st {};
    if (FsError looked = impl_->statRegular(dosPath, st); !looked.ok()) return looked;
    return modificationTimeText(st.st_mtim);
}

Result<void> HostFileSystem::copy(const Bytes& fromDosPath, const Bytes& toDosPath) {
    FsError status;
    struct stat src {};
    int in = impl_->openRegular(fromDosPath, status, &src);
    if (in < 0) return status;
    std::string target;
    // From here on each step runs only while `status` is still Ok, so the first failure is the one
    // reported and `in` is closed on every way out.
    if (const FsStatus resolved = impl_->paths.resolveCareful(toDosPath, target); resolved != FsStatus::Ok)
        status = FsError(resolved, 0, "writing", HostPath(target));
    // Comes before the comparison below, so a read-only target is refused even when it already
    // holds the same contents.
    if (status.ok()) status = Impl::checkTarget(target);
    // A target that already holds the source's bytes, time and mode is what
    // the copy would make: left as it is, it costs no write and no flush.
    if (status.ok() && holdsSameContent(in, src, target, copyMode(src))) {
        ::close(in);
        return FsError();
    }
    auto temp = std::make_unique<TemporaryFile>();
    // In the target's own folder the temporary file is on the target's file system, where a rename
    // can put it in place. It stays private while it is being filled; the final mode comes with
    // the commit.
    if (status.ok()) status = temp->create(Impl::dirOf(target), kPrivateFileMode);
    if (status.ok()) status = temp->fillFrom(in, hostPath(fromDosPath).value_or(HostPath("")).str());
    ::close(in);
    if (!status.ok()) return status;
    // The target takes the source's time, and its mode by copyMode(): a source of 0444 gives 0644,
    // so the next copy onto this target is not refused as read-only.
    return temp->commit(target, &src.st_mtim, copyMode(src));
}

// Gives a file storage of its own when other names share it through hard links, as copySharing()
// makes them. With a link count of 1 there is nothing to do, and the Ok from the open is returned.
Result<void> HostFileSystem::unshare(const Bytes& dosPath) {
    FsError status;
    struct stat st {};
    const int in = impl_->openRegular(dosPath, status, &st);
    if (in < 0) return status;
    std::string target;
    if (st.st_nlink > 1) {
        // There is no checkTarget() here: it would refuse a read-only file, and that has to be
        // separated as well.
        if (const FsStatus resolved = impl_->paths.resolveCareful(dosPath, target); resolved != FsStatus::Ok)
            status = FsError(resolved, 0, "writing", HostPath(target));
        TemporaryFile temp;
        if (status.ok()) status = temp.create(Impl::dirOf(target), kPrivateFileMode);
        if (status.ok()) status = temp.fillFrom(in, target);
        // The same file as before in all but its storage: its time and mode
        // (a read-only file stays read-only).
        if (status.ok()) status = temp.commit(target, &st.st_mtim, st.st_mode & 0777);
    }
    ::close(in);
    return status;
}

// Makes the target another name for the earlier file when that already holds the source's bytes,
// and copies otherwise. After linking, both names lead to one inode, so a write in place through
// either changes both until unshare() parts them.
Result<void> HostFileSystem::copySharing(const Bytes& fromDosPath, const Bytes& toDosPath,
                                         const Bytes& earlierDosPath) {
    FsError status;
    struct stat src {};
    struct stat earlier {};
    const int in = impl_->openRegular(fromDosPath, status, &src);
    if (in < 0) return status;
    // An earlier file that cannot be opened is no failure, it only rules out sharing: `status` is
    // not read again after this.
    const int old = impl_->openRegular(earlierDosPath, status, &earlier);
    // A read-only earlier file would make the target read-only too, and
    // refuse the next copy onto it.
    const bool same =
        old >= 0 && !readOnlyFile(earlier) && earlier.st_size == src.st_size &&
        ((earlier.st_dev == src.st_dev && earlier.st_ino == src.st_ino) || torumek::sameBytes(in, old, src.st_size));
    ::close(in);
    std::string target;
    std::string earlierHost;
    // Trouble with the target is not reported from here. It leads to copy() below, which meets it
    // again and returns the proper error.
    if (same && impl_->paths.resolveCareful(toDosPath, target) == FsStatus::Ok && Impl::checkTarget(target).ok() &&
        impl_->paths.resolveCareful(earlierDosPath, earlierHost) == FsStatus::Ok) {
        FsError linked = linkInPlace(old, earlierHost, target);
        // NotFound alone falls back to a copy; a link that worked, or any other failure, is the
        // final answer.
        if (linked != FsStatus::NotFound) {
            ::close(old);
            return linked;
        }
    }
    if (old >= 0) ::close(old);
    return copy(fromDosPath, toDosPath);
}

// Inode numbers are unique only within one device, so both numbers must agree. Two names of one
// hard-linked file are the same; two files with equal contents are not, and a missing file is the
// same as nothing.
bool HostFileSystem::sameFile(const Bytes& aDosPath, const Bytes& bDosPath) {
    struct stat a {};
    struct stat b {};
    return impl_->statRegular(aDosPath, a).ok() && impl_->statRegular(bDosPath, b).ok() && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// False means "not shown to be equal": it also stands for files that cannot be opened or are
// longer than `maxBytes`.
bool HostFileSystem::sameBytes(const Bytes& aDosPath, const Bytes& bDosPath, std::uint64_t maxBytes) {
    FsError status;
    struct stat a {};
    struct stat b {};
    const int x = impl_->openRegular(aDosPath, status, &a);
    if (x < 0) return false;
    const int y = impl_->openRegular(bDosPath, status, &b);
    // The cheap tests come first, so files of different or excessive size are not read at all.
    // unchangedSince() has to come last, to notice a file that was changed while it was being
    // compared.
    const bool same = y >= 0 && a.st_size == b.st_size && static_cast<std::uint64_t>(a.st_size) <= maxBytes &&
                      torumek::sameBytes(x, y, a.st_size) && unchangedSince(x, a) && unchangedSince(y, b);
    ::close(x);
    if (y >= 0) ::close(y);
    return same;
}

bool HostFileSystem::holdsBytes(const Bytes& dosPath, std::string_view bytes) {
    FsError status;
    struct stat st {};
    const int fd = impl_->openRegular(dosPath, status, &st);
    if (fd < 0) return false;
    // The length is compared before anything is read, and the last test turns down a file that
    // changed during the reading.
    const bool same = static_cast<std::uint64_t>(st.st_size) == bytes.size() && torumek::holdsBytes(fd, bytes) &&
                      unchangedSince(fd, st);
    ::close(fd);
    return same;
}

Result<void> HostFileSystem::remove(const Bytes& dosPath) {
    std::string host;
    bool exists = false;
    const FsStatus resolved = impl_->paths.resolveCareful(dosPath, host, &exists);
    if (resolved != FsStatus::Ok) return FsError(resolved, 0, "removing", HostPath(host));
    if (!exists) return FsError(FsStatus::NotFound, 0, "removing", HostPath(host));
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0) return errnoError(errno, "looking at", HostPath(host));
    if (!S_ISREG(st.st_mode)) return FsError(FsStatus::Failed, 0, "removing", HostPath(host));
    // unlink() asks for write permission on the directory, not on the file, so without this test a
    // read-only file would be removed, which DOS refuses.
    if (readOnlyFile(st)) return FsError(FsStatus::ReadOnly, 0, "removing", HostPath(host));
    if (::unlink(host.c_str()) != 0) return errnoError(errno, "removing", HostPath(host));
    return FsError();
}

// A missing file, a directory and a path that cannot be resolved all give false, so false does not
// promise that a write will work.
bool HostFileSystem::isReadOnly(const Bytes& dosPath) {
    std::string host;
    bool exists = false;
    if (impl_->paths.resolveCareful(dosPath, host, &exists) != FsStatus::Ok || !exists) return false;
    struct stat st {};
    return ::stat(host.c_str(), &st) == 0 && readOnlyFile(st);
}

// Renames the file where it can and otherwise leaves the work to the base class. The source stays
// open until after the rename, so that its mode and data can be settled through the descriptor.
Result<void> HostFileSystem::move(const Bytes& fromDosPath, const Bytes& toDosPath) {
    FsError status;
    struct stat src {};
    const int in = impl_->openRegular(fromDosPath, status, &src);
    if (in < 0) return status;
    std::string from;
    std::string target;
    FsStatus resolved = impl_->paths.resolveCareful(fromDosPath, from);
    if (resolved == FsStatus::Ok) resolved = impl_->paths.resolveCareful(toDosPath, target);
    if (resolved != FsStatus::Ok) status = FsError(resolved, 0, "renaming", HostPath(target.empty() ? from : target));
    if (status.ok()) status = Impl::checkTarget(target);
    if (!status.ok()) {
        ::close(in);
        return status;
    }
    // Only a file of ours with one name, under the name that was opened, is
    // renamed: anything else is copied, as copy() would.
    struct stat named {};
    const bool ours = ::lstat(from.c_str(), &named) == 0 && S_ISREG(named.st_mode) && named.st_dev == src.st_dev &&
                      named.st_ino == src.st_ino && src.st_nlink == 1 && src.st_uid == ::geteuid();
    bool renamed = false;
    // When the target already holds the same contents, time and mode, no rename is needed, and the
    // base class finishes the move.
    if (ours && !holdsSameContent(in, src, target, copyMode(src))) {
        // Mode and data are made durable before the name changes, so a crash cannot leave the
        // target's name on data that never reached the disk. A source of 0644 needs no fchmod();
        // one of 04755 differs from its copyMode() of 0755 and loses the extra bit.
        const bool ready =
            ((src.st_mode & 07777) == copyMode(src) || ::fchmod(in, copyMode(src)) == 0) && ::fsync(in) == 0;
        // EXDEV means that the two names are on different file systems, where no rename is
        // possible; that case, like a failed fchmod() or fsync(), goes on to the base class.
        // `errno` is looked at only when `ready` holds, and so belongs to the rename.
        if (ready && ::rename(from.c_str(), target.c_str()) == 0)
            renamed = true;
        else if (ready && errno != EXDEV)
            status = errnoError(errno, "renaming", HostPath(from));
    }
    ::close(in);
    if (!status.ok()) return status;
    // Named with its class, so that the base version runs and not this method again.
    if (!renamed) return FileSystem::move(fromDosPath, toDosPath);
    const std::string targetDir = Impl::dirOf(target);
    const std::string fromDir = Impl::dirOf(from);
    // The rename is done but not yet durable: Ok here promises no more than that until
    // flushHeldDirectories() has run.
    if (impl_->holdFlushes) {
        impl_->heldDirs.push_back(targetDir);
        if (fromDir != targetDir) impl_->heldDirs.push_back(fromDir);
        return status;
    }
    // The target's directory goes first. In the other order a crash between the two could keep the
    // loss of the old name without the new one.
    status = syncDirectory(targetDir);
    if (status.ok() && fromDir != targetDir) status = syncDirectory(fromDir);
    return status;
}

std::unique_ptr<LineReader> HostFileSystem::openRead(const Bytes& dosPath, FsError* status) {
    FsError s;
    const int fd = impl_->openRegular(dosPath, s);
    if (status) *status = std::move(s);
    if (fd < 0) return nullptr;
    // The reader takes over the descriptor and closes it in its destructor.
    return std::make_unique<HostLineReader>(fd);
}

std::unique_ptr<LineWriter> HostFileSystem::openWrite(const Bytes& dosPath, FsError* status) {
    std::string target;
    FsError s;
    if (const FsStatus resolved = impl_->paths.resolveCareful(dosPath, target); resolved != FsStatus::Ok)
        s = FsError(resolved, 0, "writing", HostPath(target));
    std::optional<mode_t> mode;
    if (s.ok()) s = Impl::checkTarget(target, &mode);
    auto temp = std::make_unique<TemporaryFile>();
    // A new file gets its mode at creation, since that is when the umask applies. A replacement
    // stays private until the commit gives it the mode of the file it replaces.
    if (s.ok()) s = temp->create(Impl::dirOf(target), mode ? kPrivateFileMode : kNewFileMode);
    // Kept before `s` is moved into the caller's status.
    const bool opened = s.ok();
    if (status) *status = std::move(s);
    if (!opened) return nullptr;
    // Whether flushes are held is settled here, at the opening: a later holdDirectoryFlushes()
    // does not change it for this writer.
    return durableLineWriter(std::move(temp), target, mode, impl_->holdFlushes ? &impl_->heldDirs : nullptr);
}

std::unique_ptr<LineWriter> HostFileSystem::openRewrite(const Bytes& dosPath, FsError* status) {
    // Only where openWrite() would succeed, so that a store it cannot write
    // fails as it always has.
    std::string target;
    FsError s;
    // The folder must be writable because openWrite() creates its temporary file there. When any
    // test fails, or there is no old file to read, the plain openWrite() below decides and
    // reports.
    if (impl_->paths.resolveCareful(dosPath, target) == FsStatus::Ok && Impl::checkTarget(target).ok() &&
        ::access(Impl::dirOf(target).c_str(), W_OK) == 0) {
        const int fd = impl_->openRegular(dosPath, s);
        if (fd >= 0) {
            if (status) *status = FsError();
            // The lambda is how the wrapper reaches openWrite() when it needs it. It keeps its own
            // copy of the path but a bare `this`, so the file system must outlive the writer. An
            // error at that point goes to `opened`, as `*status` has already been given Ok.
            return unlessSameWriter(std::make_unique<HostLineReader>(fd),
                                    [this, dosPath](FsError* opened) { return openWrite(dosPath, opened); });
        }
    }
    return openWrite(dosPath, status);
}

void HostFileSystem::holdDirectoryFlushes(bool hold) {
    impl_->holdFlushes = hold;
    // Renames of a run that ended before its flush are reported as nothing
    // written; the next flush of the directory carries them.
    if (!hold) impl_->heldDirs.clear();
}

Result<void> HostFileSystem::flushHeldDirectories() { return syncHeldDirectories(impl_->heldDirs); }

std::map<std::string, Result<std::string>> HostFileSystem::readFilesIn(const Bytes& dosFolder,
                                                                       std::string_view extension,
                                                                       std::uint64_t maxBytes) {
    const std::optional<HostPath> folder = hostPath(dosFolder);
    // A path that cannot be mapped gives an empty map, the same as a folder with no matching
    // files.
    if (!folder) return {};
    return readHostFolderFiles(folder->str(), extension, maxBytes);
}

Result<void, SnapshotFailure> HostFileSystem::takeSnapshot(const SnapshotScope& scope,
                                                           const std::function<bool(const SnapshotEntry&)>& visit) {
    SnapshotFailure failure;
    // Qualified, because the bare name would find this member and not the free function that does
    // the walk.
    if (!torumek::takeSnapshot(scope, visit, failure)) return failure;
    return {};
}

Result<std::string> HostFileSystem::readBytes(const Bytes& dosPath, std::uint64_t maxBytes) {
    FsError status;
    struct stat st {};
    const int fd = impl_->openRegular(dosPath, status, &st);
    if (fd < 0) return status;
    const auto tooBig = [&] { return FsError(FsStatus::TooBig, 0, "reading", hostPath(dosPath).value_or(HostPath())); };
    // The limit is tested on the known length before any memory is taken, and again while reading:
    // with a limit of 100, a file that grows from 90 to 130 bytes meanwhile ends as TooBig as
    // well.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return tooBig();
    }
    std::string data;
    // One allocation of the right size: a registry file is megabytes.
    data.reserve(static_cast<size_t>(st.st_size));
    char buf[kIoBufferSize];
    while (true) {
        const ssize_t n = readSome(fd, buf, sizeof buf);
        if (n < 0) {
            // Saved at once, since the path lookup in the next statement makes calls of its own
            // that may change errno.
            const int err = errno;
            status = FsError(FsStatus::Failed, err, "reading", hostPath(dosPath).value_or(HostPath()));
            break;
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
        // A file that grew since it was looked at.
        if (data.size() > maxBytes) {
            status = tooBig();
            break;
        }
    }
    ::close(fd);
    if (!status.ok()) return status;
    return data;
}

namespace {

// The open file `fd` of status `st` whole into `out`, read straight into its
// memory: no copy of a megabyte file on the way. Emptied on an error, which
// the caller gives its host path: a read that worked looks up nothing.
FsError readInto(int fd, const struct stat& st, std::uint64_t maxBytes, WholeFile& out) {
    out.clear();
    FsError status;
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        status = FsError(FsStatus::TooBig, 0, "reading", HostPath());
    } else if (!out.reserve(static_cast<size_t>(st.st_size) + 1)) {
        // A byte more than the length, so that the end is seen without growing.
        status = FsError(FsStatus::Failed, ENOMEM, "reading", HostPath());
    } else {
        while (true) {
            // The read below must always be offered some room, as a read of zero bytes returns 0
            // and would pass for the end of the file. A file of 4095 bytes gets 4096: one read
            // fills 4095, the next finds the end in the spare byte. Only a file that grew comes to
            // the doubling, and as at least one byte was reserved, the size doubled is not 0.
            if (out.room() == 0 && !out.reserve(out.size() * 2)) {
                status = FsError(FsStatus::Failed, ENOMEM, "reading", HostPath());
                break;
            }
            const ssize_t n = readSome(fd, out.end(), out.room());
            if (n < 0) {
                status = FsError(FsStatus::Failed, errno, "reading", HostPath());
                break;
            }
            if (n == 0) break;
            out.grew(static_cast<size_t>(n));
            // A file that grew since it was looked at.
            if (out.size() > maxBytes) {
                status = FsError(FsStatus::TooBig, 0, "reading", HostPath());
                break;
            }
        }
    }
    if (!status.ok()) out.clear();
    return status;
}

}  // namespace

Result<void> HostFileSystem::readWhole(const Bytes& dosPath, std::uint64_t maxBytes, WholeFile& out) {
    // Emptied before the open, so that a failed open does not leave an earlier file's bytes to be
    // taken for this one's.
    out.clear();
    FsError status;
    struct stat st {};
    const int fd = impl_->openRegular(dosPath, status, &st);
    if (fd < 0) return status;
    status = readInto(fd, st, maxBytes, out);
    if (!status.ok()) status.hostPath = hostPath(dosPath).value_or(HostPath());
    ::close(fd);
    return status;
}

// Copies a file and also hands its bytes to the caller. The source is read once and the target
// written from that memory, so both hold the same bytes even if the source changes meanwhile.
// Unlike copy(), it writes even when the target is already equal.
Result<void> HostFileSystem::workCopy(const Bytes& fromDosPath, const Bytes& toDosPath, std::uint64_t maxBytes,
                                      WholeFile& bytes) {
    bytes.clear();
    FsError status;
    struct stat src {};
    const int in = impl_->openRegular(fromDosPath, status, &src);
    if (in < 0) return status;
    std::string target;
    if (const FsStatus resolved = impl_->paths.resolveCareful(toDosPath, target); resolved != FsStatus::Ok)
        status = resolved;
    // Checked before the source is read, so a refused target does not cost the reading of a large
    // file.
    if (status.ok()) status = Impl::checkTarget(target);
    if (status.ok()) {
        status = readInto(in, src, maxBytes, bytes);
        if (!status.ok()) status.hostPath = hostPath(fromDosPath).value_or(HostPath());
    }
    ::close(in);
    auto temp = std::make_unique<TemporaryFile>();
    if (status.ok()) status = temp->create(Impl::dirOf(target), kPrivateFileMode);
    if (status.ok()) status = temp->writeAll(bytes.view().data(), bytes.size());
    if (status.ok()) status = temp->commit(target, &src.st_mtim, copyMode(src), false);
    // The bytes are given only together with a finished copy: a failed write or commit empties
    // them too.
    if (!status.ok()) bytes.clear();
    return status;
}

std::optional<FileSystem::FileFault> HostFileSystem::lastListingFault() const { return impl_->listingFault; }

void HostFileSystem::setDosAttributeReader(DosAttributeReader reader) { impl_->attributeReader = std::move(reader); }

std::optional<HostPath> HostFileSystem::hostPath(const Bytes& dosPath) {
    std::string host;
    // Only a malformed path gives nothing. After other failures the result is the path as far as
    // the lookup filled it in, which is enough for the error messages built from it.
    if (impl_->paths.resolveCareful(dosPath, host) == FsStatus::BadPath) return std::nullopt;
    return HostPath(std::move(host));
}

}  // namespace torumek
