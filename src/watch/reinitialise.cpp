#include "watch/reinitialise.h"

#include "watch/ini_stage.h"
#include "watch/write_file_list.h"

namespace torumek {

void ReinitialiseStore(Controls& ui, Platform& platform, const RunContext& run) {
    FileSystem& fs = platform.fs;
    if (fs.copy(run.paths.liveSystemIni(), run.paths.store("SYSTEM.INI")) != FsStatus::Ok) return;
    if (fs.copy(run.paths.liveWinIni(), run.paths.store("WIN.INI")) != FsStatus::Ok) return;
    // Mode 2 too: the file list base must exist for the next full run.
    if (!WriteFileList(ui, platform, fileListName(run.today))) return;
    // The copy replaces any backup of today, so none is deleted first.
    if (!backupIniToday(ui, platform, run, IniKind::System)) return;
    backupIniToday(ui, platform, run, IniKind::Win);
}

}  // namespace torumek
