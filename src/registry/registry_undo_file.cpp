/*
 * Renders the undo lines to bytes once, then leaves a matching file alone or writes those bytes
 * through a line writer.
 */
#include "registry/registry_undo_file.h"

#include <memory>

#include "registry/registry_undo.h"

namespace torumek {

Result<void> writeRegistryUndoFile(FileSystem& fs, const Bytes& path, const std::vector<std::u16string>& lines) {
    const std::string bytes = utf16leFile(lines);
    if (fs.holdsBytes(path, bytes)) return {};
    Result<std::unique_ptr<LineWriter>> opened = fs.writer(path);
    if (!opened) return opened.error();
    std::unique_ptr<LineWriter> out = std::move(*opened);
    // A failed write returns the writer's own failure and never reaches commit().
    if (!out->writeBytes(bytes)) return out->failure();
    return out->commit();
}

}  // namespace torumek
