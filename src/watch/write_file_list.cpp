#include <memory>
#include <optional>

#include "platform/cp932.h"
#include "store/store_paths.h"
#include "watch/change_check.h"
#include "watch/print_zone.h"

namespace torumek {

namespace {

// One line per ordinary file: prefix + name, then its modification time.
bool writeDirectory(FileSystem& fs, LineWriter& out, const Bytes& pattern, const Bytes& dir, const Bytes& prefix) {
    Bytes line;
    for (const Bytes& name : fs.list(pattern)) {
        const std::optional<Bytes> time = fs.modificationText(dir + name);
        if (!time) return false;
        line = padToNextPrintZone(prefix + name);
        line += *time;
        if (!out.writeLine(line)) return false;
    }
    return true;
}

}  // namespace

bool WriteFileList(Controls& ui, Platform& platform, const Bytes& name) {
    ui.setBusyPointer(true);
    FileSystem& fs = platform.fs;
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    std::unique_ptr<LineWriter> out = fs.openWrite(paths.store(name));
    if (!out) return false;
    if (!writeDirectory(fs, *out, paths.windows("*.*"), paths.windows(""), ""))
        return false;
    if (!writeDirectory(fs, *out, paths.system("*.*"), paths.system(""), "SYSTEM\\"))
        return false;
    if (out->commit() != FsStatus::Ok) return false;
    ui.setBusyPointer(false);
    return true;
}

}  // namespace torumek
