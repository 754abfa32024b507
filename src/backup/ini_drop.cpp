#include "backup/ini_drop.h"

#include "platform/cp932.h"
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

void refuse(Controls& ui) { ui.messageBox(sj("設定出来ません。"), BoxStyle::Stop, "Torumek"); }

}  // namespace

Bytes stampOfDroppedName(const Bytes& name) {
    if (beginsWithLetter(name, "S") || beginsWithLetter(name, "W")) return charactersAt(name, 1, 6);
    return charactersAt(name, 0, 6);
}

void Label1_DragDrop(Controls& ui, Platform& platform) {
    const StorePaths paths = StorePaths::fromCurrentDirectory(platform.fs);
    const Bytes stamp = dateStamp(platform.clock);
    const Bytes item = ui.selectedText(ListId::List1);
    IniKind kind = WatchedKind::WinIni;
    if (item == "WIN.INI") {
        kind = WatchedKind::WinIni;
    } else if (item == "SYSTEM.INI") {
        kind = WatchedKind::SystemIni;
    } else {
        ui.messageBox(sj("SYSTEM.INI,　WIN.INI,　以外は無効です。"), BoxStyle::Stop, "Torumek");
        return;
    }
    const Bytes backup = generationBackupName(kind, stamp);
    // A failed copy must not look like a backup: no list entry, and say so.
    if (platform.fs.copy(paths.store(item), paths.store(backup)) != FsStatus::Ok) {
        ui.messageBox(sj("バックアップ出来ませんでした。"), BoxStyle::Stop, "Torumek");
        return;
    }
    ui.addItem(ListId::List1, backup);
    ui.messageBox(sj("バックアップしました。"), BoxStyle::Stop, "Torumek");
}

void Image3_DragDrop(Controls& ui, Platform& platform) {
    const StorePaths paths = StorePaths::fromCurrentDirectory(platform.fs);
    const Bytes name = ui.selectedText(ListId::List1);
    const Bytes stamp = stampOfDroppedName(name);
    ui.clearPicture();
    const Bytes ext = upperExtension(name);

    // Which pair of the date file the name sets.
    WatchedKind kind = WatchedKind::FileList;
    if (ext == "LST") {
        if (contains(name, "NEW")) return refuse(ui);
        kind = WatchedKind::FileList;
    } else if (ext == "INI") {
        if (beginsWithLetter(name, "W")) {
            if (contains(name, "WIN")) return refuse(ui);
            kind = WatchedKind::WinIni;
        } else {
            if (contains(name, "SYSTEM")) return refuse(ui);
            kind = WatchedKind::SystemIni;
        }
    } else {
        return refuse(ui);
    }

    // A date file that cannot be read whole is left as it is rather than
    // rewritten with holes.
    if (!setBase(platform.fs, paths.dateFile(), kind, stamp).ok()) return refuse(ui);
    ui.messageBox(sj("設定しました。"), BoxStyle::Information, "Torumek");
}

}  // namespace torumek
