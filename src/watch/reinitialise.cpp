#include "watch/reinitialise.h"

#include "store/date_file.h"
#include "watch/change_check.h"
#include "watch/ini_stage.h"

namespace torumek {

bool ReinitialiseStore(Controls& ui, Platform& platform, RunContext& run) {
    FileSystem& fs = platform.fs;
    for (const Bytes& name : {Bytes("SYSTEM.INI"), Bytes("WIN.INI")}) {
        const FsStatus copied = fs.copy(run.paths.windows(name), run.paths.store(name));
        if (copied != FsStatus::Ok) {
            run.fail(fs, "copy " + fs.hostPath(run.paths.windows(name)).value_or(name) + " to", run.paths.store(name),
                     copied);
            return false;
        }
    }
    // Mode 2 too: the file list base must exist for the next full run.
    RunFailure listFailure;
    if (!WriteFileList(ui, platform, run.today + ".LST", &listFailure)) {
        if (!run.failure) run.failure = listFailure;
        return false;
    }
    // The copy replaces any backup of today, so none is deleted first.
    return backupIniToday(ui, platform, run, IniKind::System) && backupIniToday(ui, platform, run, IniKind::Win);
}

bool StartDateFileAfresh(Platform& platform, RunContext& run) {
    DateLines fresh;
    fresh.fill(run.today);
    const FsStatus written = writeAllSix(platform.fs, run.dateFile, fresh);
    if (written == FsStatus::Ok) return true;
    run.fail(platform.fs, "write the date file", run.dateFile, written);
    return false;
}

}  // namespace torumek
