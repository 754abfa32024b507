#include "watch/date_file_actions.h"

#include "platform/cp932.h"
#include "store/date_file.h"
#include "store/store.h"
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

bool initialiseDateFile(Controls& ui, Platform& platform, const std::function<void(const Bytes& name)>& made) {
    FileSystem& fs = platform.fs;
    const Store store = Store::at(platform);
    const StorePaths& paths = store.paths;
    const Bytes& stamp = store.today;

    // Any failure ends here: what was done stays done.
    auto stop = [&] {
        ui.setBusyPointer(false);
        return false;
    };

    // The copies and the list replace their targets whole, so nothing is
    // deleted before them: a failure leaves the old file, which the date
    // file may still name, never none.
    for (IniKind kind : {IniKind(WatchedKind::WinIni), IniKind(WatchedKind::SystemIni)}) {
        const Bytes backup = generationBackupName(kind, stamp);
        if (fs.copy(paths.store(storeCopyName(kind)), paths.store(backup)) != FsStatus::Ok) return stop();
        made(backup);
    }

    const Bytes list = fileListName(stamp);
    ui.setBusyPointer(true);
    if (!WriteFileList(ui, platform, store, list)) return stop();
    made(list);

    for (WatchedKind kind : {WatchedKind::SystemIni, WatchedKind::WinIni, WatchedKind::FileList})
        if (!removeIfThere(fs, paths.store(checkFileName(kind, stamp)))) return stop();

    const Bytes bak = paths.dateBackup();
    if (fs.copy(paths.dateFile(), bak) != FsStatus::Ok) return stop();
    if (setAllSix(fs, paths.dateFile(), stamp) != FsStatus::Ok) return stop();
    ui.setBusyPointer(false);
    return true;
}

bool restoreDateFile(FileSystem& fs) {
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    const Bytes bak = paths.dateBackup();
    // The copy goes through a temporary file: when it fails, the date file
    // stays whole as it was.
    return fs.copy(bak, paths.dateFile()) == FsStatus::Ok && fs.remove(bak) == FsStatus::Ok;
}

}  // namespace torumek
