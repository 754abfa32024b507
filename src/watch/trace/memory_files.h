#pragma once
#include <map>
#include <string>

#include "platform/file_system.h"

namespace torumek {

// A file system of texts held in memory, by DOS path, for running a comparison over two versions of a file
// that are no longer both on disk. Reads and writes whole files only; everything else finds nothing.
class MemoryFiles final : public FileSystem {
public:
    std::map<Bytes, std::string> files;

    Bytes currentDirectory() const override { return "C:\\"; }
    std::vector<Bytes> list(const Bytes&, FsError* status) override;
    std::vector<ListedFile> listWithTimes(const Bytes&, FsError* status) override;
    bool canOpen(const Bytes& dosPath) override { return files.count(dosPath) != 0; }
    Result<std::uint64_t> fileLength(const Bytes& dosPath) override;
    Result<Bytes> modificationText(const Bytes&) override { return FsStatus::Failed; }
    Result<void> copy(const Bytes&, const Bytes&) override { return FsStatus::Failed; }
    Result<void> remove(const Bytes& dosPath) override;
    std::unique_ptr<LineReader> openRead(const Bytes& dosPath, FsError* status) override;
    std::unique_ptr<LineWriter> openWrite(const Bytes& dosPath, FsError* status) override;
    Result<std::string> readBytes(const Bytes& dosPath, std::uint64_t maxBytes) override;
    std::optional<HostPath> hostPath(const Bytes&) override { return std::nullopt; }
};

}  // namespace torumek
