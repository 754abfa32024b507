/*
 * Keeps the choices for a start as small files in the current drive's store, OPEN and SRH.
 * readStartupFlags reads them into one StartupFlags, startupCheckMode turns that into a check mode
 * or none, and the setters write or remove a single file. Nothing is remembered between calls: the
 * store's paths are worked out afresh from the current directory each time.
 */
#include "app/shell/startup_flags.h"

#include <vector>

#include "store/store_paths.h"
#include "watch/change_check.h"

namespace torumek {

namespace {

// The first line of a flag file. A file that is missing, cannot be opened
// (a directory, no read permission) or has no line at all counts as absent.
std::optional<Bytes> readFlagLine(FileSystem& fs, const Bytes& path) {
    std::unique_ptr<LineReader> reader = fs.openRead(path);
    if (!reader) return std::nullopt;
    Bytes line;
    if (!reader->next(line)) return std::nullopt;
    return line;
}

bool writeFlag(FileSystem& fs, const Bytes& path, const Bytes& line) {
    return writeLines(fs, path, std::vector<Bytes>{line}) == FsStatus::Ok;
}

Bytes storeFile(FileSystem& fs, const char* name) { return StorePaths::fromCurrentDirectory(fs).store(name); }

}  // namespace

StartupFlags readStartupFlags(FileSystem& fs) {
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    StartupFlags flags;
    // Only the presence of a line counts, not its text; an SRH file without a line leaves the flag
    // off.
    flags.iniOnly = readFlagLine(fs, paths.store("SRH")).has_value();
    flags.dateBackup = fs.canOpen(paths.dateBackup());
    flags.open = readFlagLine(fs, paths.store("OPEN"));
    return flags;
}

std::optional<int> startupCheckMode(FileSystem& fs, const StartupFlags& flags) {
    // The match is exact, so "chk" runs no check, and SRH without OPEN gives no mode either.
    if (fs.currentDirectory().empty() || !flags.open || (*flags.open != "CHK" && *flags.open != "ICO"))
        return std::nullopt;
    return flags.iniOnly ? CheckMode::IniOnly : CheckMode::Startup;
}

bool writeOpenFlag(FileSystem& fs, bool minimise) {
    return writeFlag(fs, storeFile(fs, "OPEN"), minimise ? Bytes("ICO") : Bytes("CHK"));
}

bool removeOpenFlag(FileSystem& fs) { return fs.remove(storeFile(fs, "OPEN")) == FsStatus::Ok; }

void setIniOnlyFlag(FileSystem& fs, bool on) {
    if (on)
        writeFlag(fs, storeFile(fs, "SRH"), "SRH");
    else
        fs.remove(storeFile(fs, "SRH"));
}

}  // namespace torumek
