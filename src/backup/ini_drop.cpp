#include "backup/ini_drop.h"

#include <cctype>

#include "platform/cp932.h"
#include "store/date_file.h"
#include "store/store_paths.h"

namespace torumek {

namespace {

bool contains(const Bytes& s, const char* part) { return s.find(part) != Bytes::npos; }

Bytes upperExtension(const Bytes& name) {
    Bytes ext = name.size() >= 3 ? name.substr(name.size() - 3) : name;
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

void refuse(Controls& ui) { ui.messageBox(sj("設定出来ません。"), BoxStyle::Stop, "Torumek"); }

}  // namespace

Bytes stampOfDroppedName(const Bytes& name) {
    if (!name.empty() && (name[0] == 'S' || name[0] == 'W')) return name.substr(1, 6);
    return name.substr(0, 6);
}

void Label1_DragDrop(Controls& ui, Platform& platform) {
    const StorePaths paths = StorePaths::fromCurrentDirectory(platform.fs);
    const Bytes stamp = dateStamp(platform.clock);
    const Bytes item = ui.selectedText(ListId::List1);
    IniKind kind;
    if (item == "WIN.INI") {
        kind = IniKind::Win;
    } else if (item == "SYSTEM.INI") {
        kind = IniKind::System;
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
    WatchedKind kind;
    if (ext == "LST") {
        if (contains(name, "NEW")) return refuse(ui);
        kind = WatchedKind::FileList;
    } else if (ext == "INI") {
        if (!name.empty() && name[0] == 'W') {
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
