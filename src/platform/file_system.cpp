#include "platform/file_system.h"

namespace torumek {

Result<void> writeLines(FileSystem& fs, const Bytes& dosPath, const std::vector<Bytes>& lines) {
    FsError status;
    auto w = fs.openWrite(dosPath, &status);
    if (!w) return status;
    for (const auto& l : lines)
        if (!w->writeLine(l)) return w->failure();
    return w->commit();
}

}  // namespace torumek
