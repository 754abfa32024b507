/*
 * Stands between code under test and a real file system, passing calls on while numbering steps by
 * kind so that a chosen one can be made to fail. Two sorts of fault meet here: one picked by its
 * number, decided in `hit()`, and one picked by file name, decided by `named()`. Readers and
 * writers are wrapped as they are opened, so their later steps go back to the same counters; they
 * keep a reference to the file system and must not outlive it. Either sort sets `fired_`, which
 * lets a test see that its fault was reached.
 */
#include "support/faulty_file_system.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

namespace torumek::fixtures {

// `Count` only sizes the counter array, so it falls out of the switch to "?" like a value outside
// the enum.
const char* fsOpName(FsOp op) {
    switch (op) {
        case FsOp::Copy: return "Copy";
        case FsOp::Remove: return "Remove";
        case FsOp::OpenWrite: return "OpenWrite";
        case FsOp::WriteLine: return "WriteLine";
        case FsOp::Commit: return "Commit";
        case FsOp::ReadLine: return "ReadLine";
        case FsOp::List: return "List";
        case FsOp::Peek: return "Peek";
        case FsOp::Stat: return "Stat";
        case FsOp::ReadBytes: return "ReadBytes";
        case FsOp::Snapshot: return "Snapshot";
        case FsOp::Count: break;
    }
    return "?";
}

bool FaultyFileSystem::hit(FsOp op) {
    // The counter goes up before the comparison, so numbering starts at 1 and an `nth` of 0 never
    // matches. With `failAt(FsOp::Copy, 2)` the first copy gives n = 1 and passes, the second
    // fails, and the third gives n = 3 and passes again.
    int n = ++counts_[static_cast<std::size_t>(op)];
    if (op != failOp_ || n != failNth_) return false;
    fired_ = true;
    return true;
}

namespace {

// A failed write is sticky: once `failed_` is set, later writes are refused without being counted
// or reaching the inner writer, and the commit fails too.
class FaultyWriter final : public LineWriter {
public:
    // `doomed`, unless Ok, is what the commit gives.
    FaultyWriter(FaultyFileSystem& fs, std::unique_ptr<LineWriter> inner, FsError doomed = {})
        : fs_(fs), inner_(std::move(inner)), doomed_(std::move(doomed)) {}

    bool writeLine(const Bytes& line) override {
        if (failed_) return false;
        if (fs_.hit(FsOp::WriteLine)) {
            failed_ = true;
            return false;
        }
        return inner_->writeLine(line);
    }
    bool writeBytes(std::string_view bytes) override {
        if (failed_) return false;
        // Shares the `WriteLine` counter with `writeLine()`, so a mix of both calls is numbered as
        // one sequence.
        if (fs_.hit(FsOp::WriteLine)) {
            failed_ = true;
            return false;
        }
        return inner_->writeBytes(bytes);
    }
    FsError failure() const override { return failed_ ? fs_.failStatus() : inner_->failure(); }
    Result<void> commit() override {
        // A doomed commit returns before `hit()`, so it is not counted as a `Commit` step. The
        // lines before it were written normally.
        if (!doomed_.ok()) {
            inner_.reset();
            return doomed_;
        }
        // `hit()` stands first so that a commit after a failed write is still counted; the other
        // order would short-circuit past it.
        if (fs_.hit(FsOp::Commit) || failed_) {
            inner_.reset();  // dropped uncommitted: the target stays as it was
            return fs_.failStatus();
        }
        return inner_->commit();
    }

private:
    FaultyFileSystem& fs_;
    std::unique_ptr<LineWriter> inner_;
    FsError doomed_;
    bool failed_ = false;
};

// `next()` and `peek()` share one `failed_` flag: after either fails, both give nothing more and
// count nothing more. Seeking does not clear it.
class FaultyReader final : public LineReader {
public:
    FaultyReader(FaultyFileSystem& fs, std::unique_ptr<LineReader> inner) : fs_(fs), inner_(std::move(inner)) {}

    bool next(Bytes& line) override {
        if (failed_) return false;
        if (fs_.hit(FsOp::ReadLine)) {
            failed_ = true;
            return false;
        }
        return inner_->next(line);
    }
    bool failed() const override { return failed_ || inner_->failed(); }
    FsError failure() const override { return failed_ ? fs_.failStatus() : inner_->failure(); }
    std::uint64_t tell() const override { return inner_->tell(); }
    bool seek(std::uint64_t offset) override { return inner_->seek(offset); }
    // Empty, as at the end of the file; failed() tells the two apart.
    std::string_view peek() override {
        if (failed_) return {};
        if (fs_.hit(FsOp::Peek)) {
            failed_ = true;
            return {};
        }
        return inner_->peek();
    }
    void consume(std::size_t n) override { inner_->consume(n); }

private:
    FaultyFileSystem& fs_;
    std::unique_ptr<LineReader> inner_;
    bool failed_ = false;
};

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    // The four-iterator form of `std::equal` gives false for different lengths instead of reading
    // past the shorter one. The casts matter for bytes above 0x7F, since `toupper` is undefined
    // for negative values other than EOF.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// The last component of a DOS path is `name`, without regard to case; a
// `name` with a backslash must be the whole path.
bool named(const Bytes& dosPath, const Bytes& name) {
    // An empty name means that no such fault was set. Without this check it would match a path
    // ending in a backslash, whose last component is empty.
    if (name.empty()) return false;
    if (name.find('\\') != Bytes::npos) return sameNameIgnoringCase(dosPath, name);
    const std::size_t slash = dosPath.find_last_of('\\');
    // For "C:\WINDOWS\SYSTEM.INI" the last backslash is at index 10, so the view starts at 11 and
    // holds "SYSTEM.INI".
    const std::string_view last =
        slash == Bytes::npos ? std::string_view(dosPath) : std::string_view(dosPath).substr(slash + 1);
    return sameNameIgnoringCase(last, name);
}

}  // namespace

bool FaultyFileSystem::readsFail(const Bytes& dosPath) {
    if (!named(dosPath, failName_)) return false;
    fired_ = true;
    return true;
}

bool FaultyFileSystem::writesFail(const Bytes& dosPath) {
    if (!named(dosPath, failWriteName_)) return false;
    fired_ = true;
    return true;
}

std::vector<Bytes> FaultyFileSystem::list(const Bytes& dosPattern, FsError* status) {
    if (hit(FsOp::List)) {
        // The empty list alone would look like a pattern that matched nothing; only the status
        // tells the caller otherwise.
        if (status) *status = failStatus_;
        return {};
    }
    return inner_.list(dosPattern, status);
}

std::vector<FileSystem::ListedFile> FaultyFileSystem::listWithTimes(const Bytes& dosPattern, FsError* status) {
    if (hit(FsOp::List)) {
        if (status) *status = failStatus_;
        return {};
    }
    return inner_.listWithTimes(dosPattern, status);
}

bool FaultyFileSystem::forEachWithTime(const Bytes& dosPattern, const std::function<bool(const ListedFile&)>& visit,
                                       FsError* status) {
    if (hit(FsOp::List)) {
        if (status) *status = failStatus_;
        return false;
    }
    return inner_.forEachWithTime(dosPattern, visit, status);
}

bool FaultyFileSystem::canOpen(const Bytes& dosPath) {
    if (hit(FsOp::Stat)) return false;
    return inner_.canOpen(dosPath);
}

Result<std::uint64_t> FaultyFileSystem::fileLength(const Bytes& dosPath) {
    // The numbered fault is tried first, so the call is counted even when the name fault then
    // applies, and its status wins if both do.
    if (hit(FsOp::Stat)) return failStatus_;
    if (named(dosPath, failLengthName_)) {
        fired_ = true;
        return failLengthError_;
    }
    return inner_.fileLength(dosPath);
}

Result<Bytes> FaultyFileSystem::modificationText(const Bytes& dosPath) {
    if (hit(FsOp::Stat)) return failStatus_;
    if (named(dosPath, failTimeName_)) {
        fired_ = true;
        return failTimeError_;
    }
    return inner_.modificationText(dosPath);
}

Result<std::string> FaultyFileSystem::readBytes(const Bytes& dosPath, std::uint64_t maxBytes) {
    if (hit(FsOp::ReadBytes)) return failStatus_;
    if (readsFail(dosPath)) return failNameError_;
    return inner_.readBytes(dosPath, maxBytes);
}

std::map<std::string, Result<std::string>> FaultyFileSystem::readFilesIn(const Bytes& dosFolder,
                                                                         std::string_view extension,
                                                                         std::uint64_t maxBytes) {
    // The inner file system reads the whole folder first, then results are overwritten in place,
    // so a failed file keeps its entry. The map is ordered by name, which fixes the numbering:
    // with a, b and c, the second `ReadBytes` is b.
    std::map<std::string, Result<std::string>> files = inner_.readFilesIn(dosFolder, extension, maxBytes);
    for (auto& [name, text] : files) {
        if (hit(FsOp::ReadBytes))
            text = failStatus_;
        else if (readsFail(name))
            text = failNameError_;
    }
    return files;
}

Result<void, SnapshotFailure> FaultyFileSystem::takeSnapshot(const SnapshotScope& scope,
                                                             const std::function<bool(const SnapshotEntry&)>& visit) {
    if (!hit(FsOp::Snapshot)) return inner_.takeSnapshot(scope, visit);
    std::optional<SnapshotFailure> failed;
    bool first = true;
    // The first entry reaches the visitor, so the caller has partial results when the failure
    // comes. If the walk ends before a second entry, `failed` stays empty and the inner result is
    // returned.
    Result<void, SnapshotFailure> walked = inner_.takeSnapshot(scope, [&](const SnapshotEntry& e) {
        if (first) {
            first = false;
            return visit(e);
        }
        const std::size_t slash = e.path.rfind('/');
        // With root "/r", an entry "a/b.txt" reports the folder "/r/a", while "c.txt" has no slash
        // and reports "/r" itself.
        failed = SnapshotFailure{slash == std::string::npos ? scope.root : scope.root + "/" + e.path.substr(0, slash),
                                 std::strerror(failStatus_.error != 0 ? failStatus_.error : EIO)};
        return false;
    });
    if (failed) return *failed;
    return walked;
}

Result<void> FaultyFileSystem::copy(const Bytes& fromDosPath, const Bytes& toDosPath) {
    if (hit(FsOp::Copy)) return failStatus_;
    // Only the target's name is matched; a name given to `failReadsOf()` does not affect the
    // source of a copy.
    if (writesFail(toDosPath)) return failWriteError_;
    return inner_.copy(fromDosPath, toDosPath);
}

Result<void> FaultyFileSystem::remove(const Bytes& dosPath) {
    if (hit(FsOp::Remove)) return failStatus_;
    return inner_.remove(dosPath);
}

std::unique_ptr<LineReader> FaultyFileSystem::openRead(const Bytes& dosPath, FsError* status) {
    // Opening for reading has no counter of its own; only the name fault can refuse it here,
    // before the inner file is opened.
    if (readsFail(dosPath)) {
        if (status) *status = failNameError_;
        return nullptr;
    }
    auto inner = inner_.openRead(dosPath, status);
    if (!inner) return nullptr;
    return std::make_unique<FaultyReader>(*this, std::move(inner));
}

std::unique_ptr<LineWriter> FaultyFileSystem::openWrite(const Bytes& dosPath, FsError* status) {
    if (hit(FsOp::OpenWrite)) {
        if (status) *status = failStatus_;
        return nullptr;
    }
    auto inner = inner_.openWrite(dosPath, status);
    if (!inner) return nullptr;
    // The name is checked after the inner open succeeds, and the error is handed to the writer to
    // give at commit. `fired_` is therefore already set at the open.
    if (writesFail(dosPath)) return std::make_unique<FaultyWriter>(*this, std::move(inner), failWriteError_);
    return std::make_unique<FaultyWriter>(*this, std::move(inner));
}

DosAttributeReader failingAttributeRead(std::string hostName, int error, std::atomic<int>* failures) {
    // The lambda owns its copy of the name but only borrows `failures`, so that counter must
    // outlive the reader. A match returns -1 with `errno` set, the way `getxattr` reports an
    // error.
    return [hostName = std::move(hostName), error, failures](int, const std::string& dir, const char* name, char* buf,
                                                             std::size_t size) -> ssize_t {
        if (hostName == name) {
            if (failures) failures->fetch_add(1);
            errno = error;
            return -1;
        }
        return ::getxattr((dir + "/" + name).c_str(), "user.DOSATTRIB", buf, size);
    };
}

Result<void> FaultyFileSystem::flushHeldDirectories() {
    // The inner flush runs even when a failure is forced, so the held directories are still
    // flushed; the forced error then replaces whatever it gave.
    FsError flushed = inner_.flushHeldDirectories().error();
    if (failFlushError_.ok()) return flushed;
    fired_ = true;
    return failFlushError_;
}

}  // namespace torumek::fixtures
