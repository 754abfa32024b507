#include "watch/write_file_list.h"

#include <memory>
#include <optional>

#include "store/store_paths.h"
#include "watch/print_zone.h"

namespace torumek {

namespace {

// One line per ordinary file: prefix + name, then its modification time.
// The listing brings each file's time with it, so thousands of files cost
// no lookup per name, and hands the files over one by one, so they cost no
// memory.
bool writeDirectory(FileSystem& fs, LineWriter& out, const Bytes& pattern, const Bytes& prefix) {
    Bytes line;
    return fs.forEachWithTime(pattern, [&](const FileSystem::ListedFile& file) {
        line.assign(prefix);
        line += file.name;
        padInPlaceToNextPrintZone(line);
        line += file.modified;
        return out.writeLine(line);
    });
}

}  // namespace

bool WriteFileList(Controls& ui, Platform& platform, const Bytes& name) {
    ui.setBusyPointer(true);
    FileSystem& fs = platform.fs;
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    std::unique_ptr<LineWriter> out = fs.openWrite(paths.store(name));
    if (!out) return false;
    if (!writeDirectory(fs, *out, paths.windows("*.*"), "")) return false;
    if (!writeDirectory(fs, *out, paths.system("*.*"), "SYSTEM\\")) return false;
    if (out->commit() != FsStatus::Ok) return false;
    ui.setBusyPointer(false);
    return true;
}

}  // namespace torumek
