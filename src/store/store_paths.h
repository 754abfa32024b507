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

    char drive() const { return drive_; }
    // drive + ":\WINDOWS\TORUMEK\"
    Bytes storeDir() const;
    // drive + ":\WINDOWS\TORUMEK\" + name
    Bytes store(const Bytes& name) const;
    // drive + ":\windows\torumek\date.dat", as the change check names it
    Bytes dateFile() const;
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

enum class IniKind { System, Win };

// "S" or "W" + stamp + ".INI"
Bytes generationBackupName(IniKind kind, const Bytes& stamp);

}  // namespace torumek
