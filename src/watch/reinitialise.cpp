#include "watch/reinitialise.h"

#include "watch/ini_stage.h"
#include "watch/write_file_list.h"

namespace torumek {

void ReinitialiseStore(Controls& ui, Platform& platform, const RunContext& run, RunResult& result) {
    FileSystem& fs = platform.fs;
    const Bytes systemCopy = run.paths.store("SYSTEM.INI");
    const Bytes winCopy = run.paths.store("WIN.INI");
    FsStatus copied = fs.copy(run.paths.liveSystemIni(), systemCopy);
    if (copied != FsStatus::Ok)
        return result.failCopy("copying SYSTEM.INI into the store", run.paths.liveSystemIni(), systemCopy, copied);
    copied = fs.copy(run.paths.liveWinIni(), winCopy);
    if (copied != FsStatus::Ok)
        return result.failCopy("copying WIN.INI into the store", run.paths.liveWinIni(), winCopy, copied);
    // Mode 2 too: the file list base must exist for the next full run.
    const Bytes todaysList = fileListName(run.today);
    if (!WriteFileList(ui, platform, todaysList))
        return result.fail("writing the file list", run.paths.store(todaysList));
    // The copy replaces any backup of today, so none is deleted first.
    if (!backupIniToday(ui, platform, run, IniKind::System, result)) return;
    if (!backupIniToday(ui, platform, run, IniKind::Win, result)) return;
    result.basesMade = run.today;
}

}  // namespace torumek
