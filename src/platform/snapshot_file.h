#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/fs_error.h"
#include "platform/snapshot_entry.h"

namespace torumek {

// A snapshot kept on disk while a command runs, so that memory stays flat in the number of files: a file
// without a name in `dir` (made under `namePrefix` and unlinked at once), gone when this object goes or the
// process ends however it ends. Written once, then read once from its start.
class SnapshotFile {
public:
    // The error, with its errno, when no such file can be made in `dir`.
    static Result<SnapshotFile> create(const std::string& dir, const std::string& namePrefix);
    SnapshotFile(SnapshotFile&& other) noexcept;
    SnapshotFile& operator=(SnapshotFile&&) = delete;
    SnapshotFile(const SnapshotFile&) = delete;
    ~SnapshotFile();

    bool append(const SnapshotEntry& entry);
    // Flushes what is written and goes back to the start for reading; false on a write error.
    bool finishWriting();
    // The next entry in the order written; false at the end or on a read error (see failed()).
    bool next(SnapshotEntry& entry);
    bool failed() const { return failed_; }
    int error() const { return errno_; }

private:
    explicit SnapshotFile(int fd) : fd_(fd) {}
    bool flush();
    bool fill(std::size_t wanted);

    int fd_;
    std::vector<char> buffer_;
    std::size_t readAt_ = 0;
    bool failed_ = false;
    int errno_ = 0;
};

}  // namespace torumek
