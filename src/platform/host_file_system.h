/*
 * Offers the program's file operations on DOS paths while the files themselves lie in POSIX
 * directories. Callers work through the FileSystem interface; lookups, held flushes and the last
 * listing fault live behind `impl_`. Failures come back as a Result or through an optional
 * `status` pointer, which may be null when the caller does not care. Readers and writers are
 * returned as objects of their own, and some writers refer back to this object, so it should
 * outlive them.
 */
#pragma once
#include <memory>
#include <string>

#include "platform/directory_listing.h"
#include "platform/drive_table.h"
#include "platform/file_system.h"

namespace torumek {

// FileSystem over POSIX host directories.
class HostFileSystem final : public FileSystem {
public:
    // The table gives each drive letter its host folder, along with the current drive and
    // subfolder.
    explicit HostFileSystem(DriveTable drives);
    ~HostFileSystem() override;

    Bytes currentDirectory() const override;
    std::optional<char> winePrefixDrive() const override;
    bool wineServerRunning() const override;
    std::vector<Bytes> list(const Bytes& dosPattern, FsError* status = nullptr) override;
    std::vector<ListedFile> listWithTimes(const Bytes& dosPattern, FsError* status = nullptr) override;
    // Returns false when `visit` stopped the walk or an error did; a missing folder still gives
    // true.
    bool forEachWithTime(const Bytes& dosPattern, const std::function<bool(const ListedFile&)>& visit,
                         FsError* status = nullptr) override;
    bool canOpen(const Bytes& dosPath) override;
    Result<std::uint64_t> fileLength(const Bytes& dosPath) override;
    Result<Bytes> modificationText(const Bytes& dosPath) override;
    Result<void> copy(const Bytes& fromDosPath, const Bytes& toDosPath) override;
    // The target may end up as a hard link to the earlier file; call unshare() before changing
    // either in place.
    Result<void> copySharing(const Bytes& fromDosPath, const Bytes& toDosPath, const Bytes& earlierDosPath) override;
    Result<void> remove(const Bytes& dosPath) override;
    bool isReadOnly(const Bytes& dosPath) override;
    Result<void> move(const Bytes& fromDosPath, const Bytes& toDosPath) override;
    void holdDirectoryFlushes(bool hold) override;
    // Has to be called while holding is still on, since ending the hold drops the noted
    // directories.
    Result<void> flushHeldDirectories() override;
    bool sameFile(const Bytes& aDosPath, const Bytes& bDosPath) override;
    Result<void> unshare(const Bytes& dosPath) override;
    bool sameBytes(const Bytes& aDosPath, const Bytes& bDosPath, std::uint64_t maxBytes) override;
    bool holdsBytes(const Bytes& dosPath, std::string_view bytes) override;
    std::unique_ptr<LineReader> openRead(const Bytes& dosPath, FsError* status = nullptr) override;
    std::unique_ptr<LineWriter> openWrite(const Bytes& dosPath, FsError* status = nullptr) override;
    std::unique_ptr<LineWriter> openRewrite(const Bytes& dosPath, FsError* status = nullptr) override;
    Result<std::string> readBytes(const Bytes& dosPath, std::uint64_t maxBytes) override;
    std::map<std::string, Result<std::string>> readFilesIn(const Bytes& dosFolder, std::string_view extension,
                                                           std::uint64_t maxBytes) override;
    // The host's walk itself (takeSnapshot of snapshot_walk.h), one call for the whole tree.
    Result<void, SnapshotFailure> takeSnapshot(const SnapshotScope& scope,
                                               const std::function<bool(const SnapshotEntry&)>& visit) override;
    // `out` is emptied first and stays empty on any failure, so what it held before is lost either
    // way.
    Result<void> readWhole(const Bytes& dosPath, std::uint64_t maxBytes, WholeFile& out) override;
    Result<void> workCopy(const Bytes& fromDosPath, const Bytes& toDosPath, std::uint64_t maxBytes,
                          WholeFile& bytes) override;
    std::optional<HostPath> hostPath(const Bytes& dosPath) override;
    // Speaks of the latest listing only; the next one clears it, even if it fails early.
    std::optional<FileFault> lastListingFault() const override;

    // Reads the DOS attributes of listed files with `reader` instead of the
    // system's own: tests make them fail.
    void setDosAttributeReader(DosAttributeReader reader);

    struct Impl;  // opaque: the lookup caches

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace torumek
