#include "watch/reinitialise.h"

#include "store/date_file.h"
#include "watch/ini_stage.h"
#include "watch/write_file_list.h"

namespace torumek {

void ReinitialiseStore(Controls& ui, Platform& platform, const Store& run, IniReport& inis, RunResult& result) {
    if (!copyLiveInisToStore(platform, run, result)) return;
    // Mode 2 too: the file list base must exist for the next full run.
    const Bytes todaysList = fileListName(run.today);
    if (!WriteFileList(ui, platform, run, todaysList, &result)) return;
    // The copy replaces any backup of today, so none is deleted first.
    for (IniKind kind : kIniKinds) {
        if (!backupIniToday(platform, run, kind, result)) return;
        iniFinding(inis, kind) = Finding::Changed;
    }
    result.basesMade = run.today;
}

void StartDateFileAfresh(Platform& platform, const Store& run, RunResult& result) {
    const FsError written = setAllSix(platform.fs, run.dateFile, run.today);
    if (written != FsStatus::Ok) result.fail("writing a new date file", run.dateFile, written);
}

}  // namespace torumek
