/*
 * Sorts a failed call's errno into NotFound or Failed; EACCES, for one, becomes Failed, not
 * Denied.
 */
#include "platform/fs_error.h"

#include <cerrno>

namespace torumek {

FsError errnoError(int err, std::string operation, HostPath hostPath) {
    const FsStatus status = err == ENOENT || err == ENOTDIR ? FsStatus::NotFound : FsStatus::Failed;
    return FsError(status, err, std::move(operation), std::move(hostPath));
}

}  // namespace torumek
