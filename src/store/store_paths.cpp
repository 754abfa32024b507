/*
 * Builds the DOS paths and file names of the store from a drive letter, a date stamp and the kind
 * of file. StorePaths takes its drive from the current directory once, and its methods put that
 * letter before fixed folders.
 */
#include "store/store_paths.h"

#include <cstdio>

namespace torumek {

StorePaths StorePaths::fromCurrentDirectory(const FileSystem& fs) {
    Bytes cwd = fs.currentDirectory();
    // An empty current directory falls back to drive C.
    return StorePaths(cwd.empty() ? 'C' : cwd[0]);
}

Bytes StorePaths::storeDir() const { return Bytes(1, drive_) + ":\\WINDOWS\\TORUMEK\\"; }
Bytes StorePaths::store(const Bytes& name) const { return storeDir() + name; }
Bytes StorePaths::dateFile() const { return Bytes(1, drive_) + ":\\windows\\torumek\\date.dat"; }
Bytes StorePaths::dateBackup() const { return store("DATE.BAK"); }
Bytes StorePaths::windows(const Bytes& name) const { return Bytes(1, drive_) + ":\\WINDOWS\\" + name; }
Bytes StorePaths::system(const Bytes& name) const { return Bytes(1, drive_) + ":\\WINDOWS\\SYSTEM\\" + name; }
Bytes StorePaths::root(const Bytes& name) const { return Bytes(1, drive_) + ":\\" + name; }

// Two digits each for year, month and day: 7 March 2024 gives "240307". Adding 100 between the two
// remainders keeps a negative year from printing a minus sign.
Bytes dateStamp(const Clock& clock) {
    LocalDate d = clock.today();
    char buf[48];
    (void)std::snprintf(buf, sizeof buf, "%02d%02d%02d", ((d.year % 100) + 100) % 100, d.month % 100, d.day % 100);
    return buf;
}

Bytes generationBackupName(IniKind kind, const Bytes& stamp) {
    return Bytes(kind == WatchedKind::SystemIni ? "S" : "W") + stamp + ".INI";
}

Bytes storeCopyName(IniKind kind) { return kind == WatchedKind::SystemIni ? "SYSTEM.INI" : "WIN.INI"; }

Bytes fileListName(const Bytes& stamp) { return stamp + ".LST"; }

Bytes newFileListName() { return "NEW.LST"; }

Bytes checkFileName(WatchedKind kind, const Bytes& stamp) {
    // Kinds other than the two INI files share the letter L.
    const char* letter = kind == WatchedKind::SystemIni ? "S" : kind == WatchedKind::WinIni ? "W" : "L";
    return letter + stamp + ".chk";
}

}  // namespace torumek
