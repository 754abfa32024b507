#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace torumek::testing {

// The operations a FaultyFileSystem counts and can make fail.
enum class FsOp { Copy, Remove, OpenWrite, WriteLine, Commit, ReadLine, List, Count };

const char* fsOpName(FsOp op);

// A FileSystem that passes everything to another one, counting copies,
// removes, opened writers, written lines, commits, read lines and listings,
// and makes the Nth operation of one kind fail with a chosen status. A
// failed write step leaves the target as the inner file system left it (a
// writer that fails is dropped without its commit), as a full disk or an
// I/O error would.
class FaultyFileSystem final : public FileSystem {
public:
    explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

    // The nth (from 1) operation of `op` fails; 0 fails nothing.
    void failAt(FsOp op, int nth, FsStatus status = FsStatus::Failed) {
        failOp_ = op;
        failNth_ = nth;
        failStatus_ = status;
    }
    int count(FsOp op) const { return counts_[static_cast<std::size_t>(op)]; }
    bool fired() const { return fired_; }

    Bytes currentDirectory() const override { return inner_.currentDirectory(); }
    std::optional<char> winePrefixDrive() const override { return inner_.winePrefixDrive(); }
    bool wineServerRunning() const override { return inner_.wineServerRunning(); }
    std::vector<Bytes> list(const Bytes& dosPattern, FsStatus* status = nullptr) override;
    std::vector<ListedFile> listWithTimes(const Bytes& dosPattern, FsStatus* status = nullptr) override;
    bool canOpen(const Bytes& dosPath) override { return inner_.canOpen(dosPath); }
    std::optional<std::uint64_t> fileLength(const Bytes& dosPath) override { return inner_.fileLength(dosPath); }
    std::optional<Bytes> modificationText(const Bytes& dosPath) override { return inner_.modificationText(dosPath); }
    FsStatus copy(const Bytes& fromDosPath, const Bytes& toDosPath) override;
    FsStatus remove(const Bytes& dosPath) override;
    std::unique_ptr<LineReader> openRead(const Bytes& dosPath, FsStatus* status = nullptr) override;
    std::unique_ptr<LineWriter> openWrite(const Bytes& dosPath, FsStatus* status = nullptr) override;
    std::optional<std::string> readBytes(const Bytes& dosPath, std::uint64_t maxBytes) override {
        return inner_.readBytes(dosPath, maxBytes);
    }
    std::optional<std::string> hostPath(const Bytes& dosPath) override { return inner_.hostPath(dosPath); }

    // True when this operation is the one chosen to fail; counts it.
    bool hit(FsOp op);
    FsStatus failStatus() const { return failStatus_; }

private:
    FileSystem& inner_;
    std::array<int, static_cast<std::size_t>(FsOp::Count)> counts_{};
    FsOp failOp_ = FsOp::Count;
    int failNth_ = 0;
    FsStatus failStatus_ = FsStatus::Failed;
    bool fired_ = false;
};

}  // namespace torumek::testing
