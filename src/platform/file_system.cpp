#include "platform/file_system.h"

namespace torumek {

FsStatus writeLines(FileSystem& fs, const Bytes& dosPath, const std::vector<Bytes>& lines) {
    FsStatus status = FsStatus::Ok;
    auto w = fs.openWrite(dosPath, &status);
    if (!w) return status;
    for (const auto& l : lines)
        if (!w->writeLine(l)) return FsStatus::Failed;
    return w->commit();
}

}  // namespace torumek
