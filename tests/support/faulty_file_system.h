#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "platform/directory_listing.h"
#include "platform/file_system.h"

namespace torumek::fixtures {

// The operations a FaultyFileSystem counts and can make fail. Peek is a
// reader's block read on the comparison's fast path; Stat is canOpen,
// fileLength and modificationText; ReadBytes a whole-file read; Snapshot
// one walk of a snapshot's scope.
enum class FsOp { Copy, Remove, OpenWrite, WriteLine, Commit, ReadLine, List, Peek, Stat, ReadBytes, Snapshot, Count };

const char* fsOpName(FsOp op);

// A FileSystem that passes everything to another one, counting each kind of
// operation above, and makes the Nth operation of one kind fail with a
// chosen status. A failed write step leaves the target as the inner file
// system left it (a writer that fails is dropped without its commit), as a
// full disk or an I/O error would. A failed read is a read error, never a
// missing file or the end of one.
//
// failReadsOf() makes every read of files of one name fail, whichever call
// reads them, for a test about a file rather than a step.
class FaultyFileSystem final : public FileSystem {
public:
    explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

    // The nth (from 1) operation of `op` fails; 0 fails nothing.
    void failAt(FsOp op, int nth, FsError status = FsStatus::Failed) {
        failOp_ = op;
        failNth_ = nth;
        failStatus_ = std::move(status);
    }
    // Every read of a file of this name (the last component, without regard
    // to case) fails as a read error: openRead() and readBytes().
    void failReadsOf(Bytes name, FsError error = FsStatus::Failed) {
        failName_ = std::move(name);
        failNameError_ = std::move(error);
    }
    // Every write of a file of this name fails with `error` where a full
    // disk fails it: a copy onto it, and the commit of a rewrite (whose
    // lines go to the buffer and the temporary file first).
    void failWritesOf(Bytes name, FsError error) {
        failWriteName_ = std::move(name);
        failWriteError_ = std::move(error);
    }
    // Every fileLength() (or modificationText()) of a file of this name (or
    // of this whole DOS path) fails with `error`, as a look at a failing
    // disk does.
    void failLengthOf(Bytes name, FsError error) {
        failLengthName_ = std::move(name);
        failLengthError_ = std::move(error);
    }
    void failTimeOf(Bytes name, FsError error) {
        failTimeName_ = std::move(name);
        failTimeError_ = std::move(error);
    }
    // Every flush of held directories fails with `error` (after the inner
    // one's), as an I/O error of the disk would fail it.
    void failDirectoryFlushes(FsError error) { failFlushError_ = std::move(error); }
    int count(FsOp op) const { return counts_[static_cast<std::size_t>(op)]; }
    bool fired() const { return fired_; }

    Bytes currentDirectory() const override { return inner_.currentDirectory(); }
    std::optional<char> winePrefixDrive() const override { return inner_.winePrefixDrive(); }
    bool wineServerRunning() const override { return inner_.wineServerRunning(); }
    std::vector<Bytes> list(const Bytes& dosPattern, FsError* status = nullptr) override;
    std::vector<ListedFile> listWithTimes(const Bytes& dosPattern, FsError* status = nullptr) override;
    bool forEachWithTime(const Bytes& dosPattern, const std::function<bool(const ListedFile&)>& visit,
                         FsError* status = nullptr) override;
    bool canOpen(const Bytes& dosPath) override;
    Result<std::uint64_t> fileLength(const Bytes& dosPath) override;
    Result<Bytes> modificationText(const Bytes& dosPath) override;
    Result<void> copy(const Bytes& fromDosPath, const Bytes& toDosPath) override;
    Result<void> remove(const Bytes& dosPath) override;
    std::unique_ptr<LineReader> openRead(const Bytes& dosPath, FsError* status = nullptr) override;
    std::unique_ptr<LineWriter> openWrite(const Bytes& dosPath, FsError* status = nullptr) override;
    Result<std::string> readBytes(const Bytes& dosPath, std::uint64_t maxBytes) override;
    // Each file read counts as a ReadBytes, and fails as readBytes() does.
    std::map<std::string, Result<std::string>> readFilesIn(const Bytes& dosFolder, std::string_view extension,
                                                           std::uint64_t maxBytes) override;
    // The walk chosen to fail passes on its first entry, then stops as a
    // folder that cannot be read: the second entry's, with the errno of the
    // chosen status (EIO when it has none).
    Result<void, SnapshotFailure> takeSnapshot(const SnapshotScope& scope,
                                               const std::function<bool(const SnapshotEntry&)>& visit) override;
    std::optional<HostPath> hostPath(const Bytes& dosPath) override { return inner_.hostPath(dosPath); }
    bool isReadOnly(const Bytes& dosPath) override { return inner_.isReadOnly(dosPath); }
    std::optional<FileFault> lastListingFault() const override { return inner_.lastListingFault(); }
    void holdDirectoryFlushes(bool hold) override { inner_.holdDirectoryFlushes(hold); }
    Result<void> flushHeldDirectories() override;

    // True when this operation is the one chosen to fail; counts it.
    bool hit(FsOp op);
    const FsError& failStatus() const { return failStatus_; }

private:
    bool readsFail(const Bytes& dosPath);
    bool writesFail(const Bytes& dosPath);

    FileSystem& inner_;
    std::array<int, static_cast<std::size_t>(FsOp::Count)> counts_{};
    FsOp failOp_ = FsOp::Count;
    int failNth_ = 0;
    FsError failStatus_ = FsStatus::Failed;
    bool fired_ = false;
    Bytes failName_;
    FsError failNameError_ = FsStatus::Failed;
    Bytes failWriteName_;
    FsError failWriteError_;
    Bytes failLengthName_;
    FsError failLengthError_;
    Bytes failTimeName_;
    FsError failTimeError_;
    FsError failFlushError_;
};

// DOS attributes read as the system reads them, except that every read of
// the file named `hostName` fails with `error` (EIO as a failing disk gives
// it; ERANGE as an attribute that grows between the size query and the
// read), each failure counted in `failures` when given. For
// HostFileSystem::setDosAttributeReader and forEachOrdinaryFile.
DosAttributeReader failingAttributeRead(std::string hostName, int error, std::atomic<int>* failures = nullptr);

}  // namespace torumek::fixtures
