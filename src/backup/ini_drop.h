#pragma once
#include "platform/platform.h"

namespace torumek {

// Back up now: the store copy WIN.INI or SYSTEM.INI becomes today's
// generation backup. Any other name is no INI file to back up; a failed
// copy names no backup.
struct IniBackupNow {
    enum class Outcome { NotAnIni, Failed, BackedUp };
    Outcome outcome = Outcome::NotAnIni;
    Bytes backup;  // the backup's store name, when made
};
IniBackupNow backUpIniNow(Platform& platform, const Bytes& storeName);

// Set comparison base: the generation backup or dated file list of that
// store name becomes the base of its kind. False, with the date file as it
// was, for a name that is no base (the store copies, NEW.LST, anything
// else) or a date file that cannot be read whole or written.
bool setBaseFromStoreName(FileSystem& fs, const Bytes& name);

// The stamp a dropped name stands for: the six characters after a leading
// "S" or "W", otherwise the first six.
Bytes stampOfDroppedName(const Bytes& name);

}  // namespace torumek
