#include "registry/registry_undo_file.h"

#include <memory>

#include "registry/registry_undo.h"

namespace torumek {

Result<void> writeRegistryUndoFile(FileSystem& fs, const Bytes& path, const std::vector<std::u16string>& lines) {
    const std::string bytes = utf16leFile(lines);
    if (fs.holdsBytes(path, bytes)) return {};
    FsError status = FsStatus::Ok;
    std::unique_ptr<LineWriter> out = fs.openWrite(path, &status);
    if (!out) return status;
    if (!out->writeBytes(bytes)) return out->failure();
    return out->commit();
}

}  // namespace torumek
