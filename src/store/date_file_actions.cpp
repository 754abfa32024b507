#include "store/date_file_actions.h"

#include "platform/cp932.h"
#include "store/date_file.h"
#include "store/store_paths.h"

namespace torumek {

namespace {

// A file that is already gone is what a delete wants.
bool removeIfThere(FileSystem& fs, const Bytes& path) {
    FsStatus s = fs.remove(path);
    return s == FsStatus::Ok || s == FsStatus::NotFound;
}

}  // namespace

void ONEWDATE_Click(Controls& ui, Platform& platform, const FileListWriter& writeFileList) {
    FileSystem& fs = platform.fs;
    ui.setTextColor(LabelId::Label9, kMagenta);
    ui.setCaption(LabelId::Label9, sj("初期化中"));
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    const Bytes stamp = dateStamp(platform.clock);

    // Any failure ends here: what was done stays done, Label9 keeps its text.
    auto stop = [&] { ui.setBusyPointer(false); };

    // The copies and the list replace their targets whole, so nothing is
    // deleted before them: a failure leaves the old file, which the date
    // file may still name, never none.
    for (IniKind kind : {IniKind::Win, IniKind::System}) {
        const Bytes backup = generationBackupName(kind, stamp);
        const Bytes storeCopy = kind == IniKind::Win ? "WIN.INI" : "SYSTEM.INI";
        if (fs.copy(paths.store(storeCopy), paths.store(backup)) != FsStatus::Ok) return stop();
        ui.addItem(ListId::List1, backup);
    }

    const Bytes list = stamp + ".LST";
    ui.setBusyPointer(true);
    if (!writeFileList(list)) return stop();
    ui.addItem(ListId::List1, list);

    for (const char* kind : {"S", "W", "L"})
        if (!removeIfThere(fs, paths.store(kind + stamp + ".CHK"))) return stop();

    const Bytes bak = paths.store("DATE.BAK");
    if (fs.copy(paths.dateFile(), bak) != FsStatus::Ok) return stop();
    if (writeAllSix(fs, paths.dateFile(), DateLines{stamp, stamp, stamp, stamp, stamp, stamp}) != FsStatus::Ok)
        return stop();

    ui.setMenuEnabled(MenuId::odateback, true);
    ui.setBusyPointer(false);
    ui.setTextColor(LabelId::Label9, kMagenta);
    ui.setCaption(LabelId::Label9, "");
    ui.messageBox(sj("初期化しました。"), BoxStyle::Plain, "Torumek");
}

void odateback_Click(Controls& ui, Platform& platform) {
    FileSystem& fs = platform.fs;
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    const Bytes bak = paths.store("DATE.BAK");
    // The copy goes through a temporary file: when it fails, the date file
    // stays whole as it was.
    if (fs.copy(bak, paths.dateFile()) != FsStatus::Ok || fs.remove(bak) != FsStatus::Ok) {
        ui.messageBox(sj("戻せませんでした。"), BoxStyle::Stop, "Torumek");
        return;
    }
    ui.setMenuEnabled(MenuId::odateback, false);
    ui.messageBox(sj("設定を戻しました。"), BoxStyle::Plain, "Torumek");
}

}  // namespace torumek
