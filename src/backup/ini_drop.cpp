#include "backup/ini_drop.h"

#include "platform/cp932_text.h"
#include "store/date_file.h"
#include "store/store_paths.h"

namespace torumek {

namespace {

// Store names are matched without regard to case: a store shared with a
// program under Wine can hold "new.lst" or "w261201.ini".
bool contains(const Bytes& name, std::string_view upperPart) { return containsText(upperAscii(name), upperPart); }

bool beginsWithLetter(const Bytes& name, std::string_view upperLetter) {
    return beginsWith(upperAscii(name), upperLetter);
}

Bytes upperExtension(const Bytes& name) { return upperAscii(lastCharacters(name, 3)); }

// Which pair of the date file a store name sets; none for a name that is
// no base.
std::optional<WatchedKind> baseKindOf(const Bytes& name) {
    const Bytes ext = upperExtension(name);
    if (ext == "LST") {
        if (contains(name, "NEW")) return std::nullopt;
        return WatchedKind::FileList;
    }
    if (ext != "INI") return std::nullopt;
    if (beginsWithLetter(name, "W")) {
        if (contains(name, "WIN")) return std::nullopt;
        return WatchedKind::WinIni;
    }
    if (contains(name, "SYSTEM")) return std::nullopt;
    return WatchedKind::SystemIni;
}

}  // namespace

Bytes stampOfDroppedName(const Bytes& name) {
    if (beginsWithLetter(name, "S") || beginsWithLetter(name, "W")) return charactersAt(name, 1, 6);
    return charactersAt(name, 0, 6);
}

IniBackupNow backUpIniNow(Platform& platform, const Bytes& storeName) {
    IniKind kind = WatchedKind::WinIni;
    if (storeName == "WIN.INI")
        kind = WatchedKind::WinIni;
    else if (storeName == "SYSTEM.INI")
        kind = WatchedKind::SystemIni;
    else
        return {};
    const StorePaths paths = StorePaths::fromCurrentDirectory(platform.fs);
    const Bytes backup = generationBackupName(kind, dateStamp(platform.clock));
    if (platform.fs.copy(paths.store(storeName), paths.store(backup)) != FsStatus::Ok)
        return {IniBackupNow::Outcome::Failed, {}};
    return {IniBackupNow::Outcome::BackedUp, backup};
}

bool setBaseFromStoreName(FileSystem& fs, const Bytes& name) {
    const std::optional<WatchedKind> kind = baseKindOf(name);
    if (!kind) return false;
    // A date file that cannot be read whole is left as it is rather than
    // rewritten with holes.
    return setBase(fs, StorePaths::fromCurrentDirectory(fs).dateFile(), *kind, stampOfDroppedName(name)).ok();
}

}  // namespace torumek
