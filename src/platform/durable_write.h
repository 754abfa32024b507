#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace torumek {

// What the name of a temporary file of ours begins with: a write makes one
// beside its target, this and six letters or digits drawn at random.
inline constexpr const char* kTemporaryPrefix = ".torumek-";

// Flushes a directory, so that a rename in it outlives a power cut.
FsError syncDirectory(const std::string& dir);

// Directories whose flush is held back, so that several renames into one
// share a single flush: each is flushed once, the list emptied, and the
// first failure returned.
FsError syncHeldDirectories(std::vector<std::string>& dirs);

// A file written whole beside its target under a temporary dot-name (hidden
// from listings) and renamed over the target on commit; destroyed without a
// commit, it leaves nothing behind.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Makes the file in `dir`, opened with `mode` for the kernel to apply the
    // umask (and a default ACL) to: no process-wide state is touched.
    FsError create(const std::string& dir, mode_t mode);
    // All of it, or the error of the write that failed.
    FsError writeAll(const char* data, size_t n);
    // The bytes of the open file `from` (at `fromHost`, for the message), as
    // a clone of its data where the file system shares data copy-on-write,
    // read and written otherwise.
    FsError fillFrom(int from, const std::string& fromHost);

    // Data and mode reach the disk before the rename, and the rename before
    // this returns, so a power cut leaves the old file or the new one.
    // `mode`, when given, is set on the file before the rename. A file that
    // is no keeper (`flushed` false) is only renamed. With `heldDirs` the
    // directory's flush is left to syncHeldDirectories(): the data's is not.
    FsError commit(const std::string& target, const timespec* mtime, std::optional<mode_t> mode, bool flushed = true,
                   std::vector<std::string>* heldDirs = nullptr);

private:
    int fd_ = -1;
    std::string path_;
};

// The mode a new file's temporary is created with, before the umask: a new
// file gets what any program's new file gets.
inline constexpr mode_t kNewFileMode = 0666;
// The mode of a temporary whose final mode is set at commit: nobody else
// may open it meanwhile.
inline constexpr mode_t kPrivateFileMode = 0600;

// A LineWriter into `temp`, renamed over `target` on commit with `mode`
// (nullopt: as it was created); with `heldDirs`, its directory's flush is
// left to syncHeldDirectories().
std::unique_ptr<LineWriter> durableLineWriter(std::unique_ptr<TemporaryFile> temp, std::string target,
                                              std::optional<mode_t> mode, std::vector<std::string>* heldDirs = nullptr);

// `target` becomes another name of the open file `fd` (at `host`): a link
// under a temporary name beside it, checked to be that very file, renamed
// over the target. NotFound when the store cannot hold a link there
// (another file system, no links, too many), so that a copy serves instead.
FsError linkInPlace(int fd, const std::string& host, const std::string& target);

}  // namespace torumek
