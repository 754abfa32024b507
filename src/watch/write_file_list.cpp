#include "watch/write_file_list.h"

#include <memory>
#include <optional>

#include "platform/dos_path.h"
#include "store/print_zone.h"
#include "store/run_result.h"
#include "store/store_paths.h"
#include "watch/system_folders.h"

namespace torumek {

namespace {

// One line per ordinary file: prefix + name, then its modification time.
// The listing brings each file's time with it, so thousands of files cost
// no lookup per name, and hands the files over one by one, so they cost no
// memory. A directory that is not there adds no lines; one that cannot be
// read whole fails the list, which would otherwise report its files deleted.
bool writeDirectory(FileSystem& fs, LineWriter& out, const Bytes& listPath, const Bytes& pattern, const Bytes& prefix,
                    RunResult* result) {
    Bytes line;
    bool written = true;
    FsError status = FsStatus::Ok;
    const bool whole = fs.forEachWithTime(
        pattern,
        [&](const FileSystem::ListedFile& file) {
            line.assign(prefix);
            line += listableName(file.name);
            padInPlaceToNextPrintZone(line);
            line += file.modified;
            written = out.writeLine(line);
            return written;
        },
        &status);
    if (!written) {
        if (result) result->fail("writing the file list", listPath, out.failure());
        return false;
    }
    if (!whole || (status != FsStatus::Ok && status != FsStatus::NotFound)) {
        const Bytes dir = pattern.substr(0, pattern.rfind('\\') + 1);
        if (!result) return false;
        // One file the listing could not look at names that file.
        if (const auto fault = fs.lastListingFault())
            result->fail("reading the directory", dir + fault->name, fault->reason);
        else
            result->fail("reading the directory", dir, status);
        return false;
    }
    return true;
}

}  // namespace

bool WriteFileList(Controls& ui, Platform& platform, const Store& store, const Bytes& name, RunResult* result) {
    ui.setBusyPointer(true);
    FileSystem& fs = platform.fs;
    const StorePaths& paths = store.paths;
    const Bytes listPath = paths.store(name);
    const std::optional<std::vector<ListedFolder>> folders = listedFolders(fs, paths, result);
    if (!folders) return false;
    // Today's list is most often the one before: then nothing is written.
    Result<std::unique_ptr<LineWriter>> opened = fs.rewriter(listPath);
    if (!opened) {
        if (result) result->fail("writing the file list", listPath, opened.error());
        return false;
    }
    std::unique_ptr<LineWriter> out = std::move(*opened);
    if (!writeDirectory(fs, *out, listPath, paths.windows("*.*"), "", result)) return false;
    for (const ListedFolder& folder : *folders)
        if (!writeDirectory(fs, *out, listPath, folder.pattern, folder.prefix, result)) return false;
    const FsError status = out->commit().error();
    if (status != FsStatus::Ok) {
        if (result) result->fail("writing the file list", listPath, status);
        return false;
    }
    ui.setBusyPointer(false);
    return true;
}

}  // namespace torumek
