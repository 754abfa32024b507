#pragma once
#include <cerrno>

#include "platform/file_system.h"

namespace torumek {

// The class of a failed host call's errno: a missing file (or a file on its
// path that is no directory) is told apart, the rest is a failure.
inline FsStatus statusFromErrno(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR: return FsStatus::NotFound;
        default: return FsStatus::Failed;
    }
}

}  // namespace torumek
