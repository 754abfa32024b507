#include "watch/ini_stage.h"

#include "platform/cp932.h"
#include "store/date_file.h"
#include "watch/compare_ini_by_key.h"
#include "watch/date_file_failure.h"

namespace torumek {

namespace {

// Compares one file; its finding goes into `report`, an early end into the
// outcome returned.
StageOutcome compareIni(Controls& ui, Platform& platform, const Store& run, IniKind kind, IniReport& report,
                        RunResult& result) {
    FileSystem& fs = platform.fs;
    // A second run on the same day compares against the day's earlier base.
    FsError read = FsStatus::Ok;
    const std::optional<Bytes> base = baseOf(fs, run.dateFile, kind, run.today, &read);
    if (!base) {
        result.fail("reading the date file", run.dateFile, dateFileReadReason(read));
        return StageOutcome::EndRun;
    }

    const Bytes baseBackup = run.paths.store(generationBackupName(kind, *base));
    const Bytes storeCopy = run.paths.store(storeCopyName(kind));
    const Bytes checkFile = run.paths.store(checkFileName(kind, run.today));
    CompareFailure failure;
    // One file under two names holds no change.
    CompareOutcome outcome = CompareOutcome::NoChange;
    // Past the line comparison's capacity the files are compared by section and key.
    bool byKey = false;
    if (fs.sameFile(baseBackup, storeCopy))
        ui.setBusyPointer(true);
    else
        outcome = CompareIniFiles(ui, platform, baseBackup, storeCopy, checkFile, *base, sj("追加 ="), sj("削除 ="),
                                  &failure, &byKey);
    switch (outcome) {
        case CompareOutcome::NoChange: iniFinding(report, kind) = Finding::Unchanged; return StageOutcome::Continue;
        // A missing file still makes the bases afresh, and the run says which.
        case CompareOutcome::OpenFailed:
        case CompareOutcome::Abandoned:
            result.fail(failure.step, failure.path, failure.reason);
            if (failure.baseMissing) report.missingBase = failure.path;
            return outcome == CompareOutcome::OpenFailed ? StageOutcome::Reinitialise : StageOutcome::EndRun;
        case CompareOutcome::Changed:
            result.checkFiles.push_back({checkFile, baseBackup, storeCopy, true, false, byKey});
            break;
    }

    // Today's backup is whole before the date file names it; the copy
    // replaces an earlier backup of today, so none is deleted first.
    if (!backupIniToday(platform, run, kind, result)) return StageOutcome::EndRun;
    if (!dateFileRewritten(moveBase(fs, run.dateFile, kind, run.today, *base), run, result))
        return StageOutcome::EndRun;
    iniFinding(report, kind) = Finding::Changed;
    return StageOutcome::Continue;
}

// A store without its copies has no bases; without a date file either (a
// first run without the directories), the new one names the bases made.
StageOutcome freshStore(FileSystem& fs, const Store& run) {
    FsError status = FsStatus::Ok;
    if (!fs.openRead(run.dateFile, &status) && status == FsStatus::NotFound) return StageOutcome::StartAfresh;
    return StageOutcome::Reinitialise;
}

IniReport ended(IniReport report, StageOutcome outcome, const RunResult& result) {
    report.outcome = outcome;
    report.failure = result.failure;
    return report;
}

}  // namespace

Finding& iniFinding(IniReport& report, IniKind kind) {
    return kind == WatchedKind::SystemIni ? report.systemIni : report.winIni;
}

Finding iniFinding(const IniReport& report, IniKind kind) {
    return kind == WatchedKind::SystemIni ? report.systemIni : report.winIni;
}

// The backup step after a change: an earlier backup of today is replaced.
// The backup is the store copy under a second name (where the store can
// hold links): while the file stays as it is, neither is written again and
// the comparison of the two costs nothing.
bool backupIniToday(Platform& platform, const Store& run, IniKind kind, RunResult& result) {
    const Bytes storeCopy = run.paths.store(storeCopyName(kind));
    const Bytes backup = run.paths.store(generationBackupName(kind, run.today));
    const FsError copied = platform.fs.copySharing(storeCopy, backup, storeCopy).error();
    if (copied == FsStatus::Ok) return true;
    result.failCopy("making the generation backup", storeCopy, backup, copied);
    return false;
}

bool copyLiveInisToStore(Platform& platform, const Store& run, RunResult& result) {
    for (IniKind kind : kIniKinds) {
        const Bytes live = run.paths.windows(storeCopyName(kind));
        const Bytes storeCopy = run.paths.store(storeCopyName(kind));
        const FsError copied = platform.fs.copy(live, storeCopy).error();
        if (copied != FsStatus::Ok) {
            result.failCopy("copying " + storeCopyName(kind) + " into the store", live, storeCopy, copied);
            return false;
        }
    }
    return true;
}

IniReport IniStage(Controls& ui, Platform& platform, const Store& run, RunResult& result,
                   const std::function<void(const IniReport&)>& found) {
    FileSystem& fs = platform.fs;
    IniReport report;
    // A store copy that is not there means the store has no usable bases.
    // The copies below replace the store copies whole, so none is deleted:
    // a run that ends half-way leaves the old copy, never none.
    for (IniKind kind : kIniKinds) {
        FsError status = FsStatus::Ok;
        const Bytes storeCopy = run.paths.store(storeCopyName(kind));
        if (fs.openRead(storeCopy, &status)) continue;
        if (status == FsStatus::NotFound) return ended(report, freshStore(fs, run), result);
        result.fail("reading the store copy", storeCopy, status);
        return ended(report, StageOutcome::EndRun, result);
    }
    if (!copyLiveInisToStore(platform, run, result)) return ended(report, StageOutcome::EndRun, result);

    report.searching = true;
    found(report);
    for (IniKind kind : kIniKinds) {
        const StageOutcome outcome = compareIni(ui, platform, run, kind, report, result);
        if (outcome != StageOutcome::Continue) return ended(report, outcome, result);
        found(report);
    }
    return report;
}

}  // namespace torumek
