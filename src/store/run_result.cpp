#include "store/run_result.h"

#include "platform/cp932.h"

namespace torumek {

RunFailure failureAt(FileSystem& fs, std::string step, const Bytes& dosPath, FsStatus status) {
    return RunFailure{std::move(step), fs.hostPath(dosPath).value_or(cp932ToUtf8Lossy(dosPath)), status};
}

const char* statusText(FsStatus status) {
    switch (status) {
        case FsStatus::Ok: return "ok";
        case FsStatus::NotFound: return "not found";
        case FsStatus::ReadOnly: return "read-only";
        case FsStatus::BadPath: return "bad path";
        case FsStatus::Failed: break;
    }
    return "failed";
}

}  // namespace torumek
