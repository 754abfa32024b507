#include "watch/date_file_actions.h"

#include "platform/cp932.h"
#include "store/date_file.h"
#include "store/store_paths.h"
#include "watch/write_file_list.h"

namespace torumek {

namespace {

// A file that is already gone is what a delete wants.
bool removeIfThere(FileSystem& fs, const Bytes& path) {
    FsError s = fs.remove(path).error();
    return s == FsStatus::Ok || s == FsStatus::NotFound;
}

}  // namespace

void ONEWDATE_Click(Controls& ui, Platform& platform) {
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
    for (IniKind kind : {IniKind(WatchedKind::WinIni), IniKind(WatchedKind::SystemIni)}) {
        const Bytes backup = generationBackupName(kind, stamp);
        if (fs.copy(paths.store(storeCopyName(kind)), paths.store(backup)) != FsStatus::Ok) return stop();
        ui.addItem(ListId::List1, backup);
    }

    const Bytes list = fileListName(stamp);
    ui.setBusyPointer(true);
    if (!WriteFileList(ui, platform, list)) return stop();
    ui.addItem(ListId::List1, list);

    for (WatchedKind kind : {WatchedKind::SystemIni, WatchedKind::WinIni, WatchedKind::FileList})
        if (!removeIfThere(fs, paths.store(checkFileName(kind, stamp)))) return stop();

    const Bytes bak = paths.dateBackup();
    if (fs.copy(paths.dateFile(), bak) != FsStatus::Ok) return stop();
    if (setAllSix(fs, paths.dateFile(), stamp) != FsStatus::Ok) return stop();

    ui.setMenuEnabled(MenuId::odateback, true);
    ui.setBusyPointer(false);
    ui.setTextColor(LabelId::Label9, kMagenta);
    ui.setCaption(LabelId::Label9, "");
    ui.messageBox(sj("初期化しました。"), BoxStyle::Plain, "Torumek");
}

void odateback_Click(Controls& ui, Platform& platform) {
    FileSystem& fs = platform.fs;
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    const Bytes bak = paths.dateBackup();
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
