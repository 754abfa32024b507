#pragma once
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace torumek {

// The paths of one action, taken anew when it starts: the drive letter is
// the first character of the current directory.
class StorePaths {
public:
    explicit StorePaths(char driveLetter) : drive_(driveLetter) {}
    static StorePaths fromCurrentDirectory(const FileSystem& fs);

    // drive + ":\WINDOWS\TORUMEK\"
    Bytes storeDir() const;
    // drive + ":\WINDOWS\TORUMEK\" + name
    Bytes store(const Bytes& name) const;
    // drive + ":\windows\torumek\date.dat", as the change check names it
    Bytes dateFile() const;
    // The date file as it was before the last initialise: store + "DATE.BAK"
    Bytes dateBackup() const;
    // drive + ":\WINDOWS\" + name and drive + ":\WINDOWS\SYSTEM\" + name
    Bytes windows(const Bytes& name) const;
    Bytes system(const Bytes& name) const;
    // drive + ":\" + name
    Bytes root(const Bytes& name) const;

    Bytes liveWinIni() const { return windows("WIN.INI"); }
    Bytes liveSystemIni() const { return windows("SYSTEM.INI"); }
    Bytes liveRegDat() const { return windows("reg.dat"); }
    Bytes liveAutoexec() const { return root("AUTOEXEC.BAT"); }
    Bytes liveConfigSys() const { return root("CONFIG.SYS"); }

private:
    char drive_;
};

// yymmdd of the clock's local date.
Bytes dateStamp(const Clock& clock);

// What a comparison is made for: each kind has its pair of date-file lines
// and its check file.
enum class WatchedKind { SystemIni, WinIni, FileList };

// A WatchedKind that names an INI file. It is made only at compile time, so
// a file list where an INI file is wanted does not build.
class IniKind {
public:
    consteval IniKind(WatchedKind kind) : kind_(kind) {
        if (kind == WatchedKind::FileList) throw "a file list is no INI file";
    }
    constexpr operator WatchedKind() const { return kind_; }

private:
    WatchedKind kind_;
};

// In the order the runs report them.
inline constexpr IniKind kIniKinds[] = {WatchedKind::SystemIni, WatchedKind::WinIni};

// "S" or "W" + stamp + ".INI"
Bytes generationBackupName(IniKind kind, const Bytes& stamp);
// The store copy: "SYSTEM.INI" or "WIN.INI"
Bytes storeCopyName(IniKind kind);
// stamp + ".LST"
Bytes fileListName(const Bytes& stamp);
// The list a directory stage writes before it compares: "NEW.LST"
Bytes newFileListName();
// "S", "W" or "L" + stamp + ".chk"
Bytes checkFileName(WatchedKind kind, const Bytes& stamp);

}  // namespace torumek
