/*
 * Three FileSystem operations made from others: writeLines() drives a LineWriter to its commit,
 * readFilesIn() joins list() with readBytes(), and the base takeSnapshot() fails without calling
 * its visitor.
 */
#include "platform/file_system.h"

namespace torumek {

Result<void> writeLines(FileSystem& fs, const Bytes& dosPath, const std::vector<Bytes>& lines) {
    FsError status;
    auto w = fs.openWrite(dosPath, &status);
    if (!w) return status;
    // An early return destroys the writer uncommitted, so a failed line leaves the old file in
    // place.
    for (const auto& l : lines)
        if (!w->writeLine(l)) return w->failure();
    return w->commit();
}

std::map<std::string, Result<std::string>> FileSystem::readFilesIn(const Bytes& dosFolder, std::string_view extension,
                                                                   std::uint64_t maxBytes) {
    std::map<std::string, Result<std::string>> files;
    // Folder `C:\A` and extension `.ini` list `C:\A\*.ini`.
    const Bytes folder = dosFolder + "\\";
    for (const Bytes& name : list(folder + "*" + Bytes(extension)))
        files.emplace(name, readBytes(folder + name, maxBytes));
    return files;
}

Result<void, SnapshotFailure> FileSystem::takeSnapshot(const SnapshotScope& scope,
                                                       const std::function<bool(const SnapshotEntry&)>& /*visit*/) {
    return SnapshotFailure{scope.root, "not on this file system"};
}

}  // namespace torumek
