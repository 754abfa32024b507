#include "watch/ini_stage.h"

#include "platform/cp932.h"
#include "platform/show_result.h"
#include "store/date_file.h"
#include "watch/compare_ini_by_key.h"
#include "watch/date_file_failure.h"

namespace torumek {

namespace {

struct WatchedIni {
    IniKind kind;
    LabelId label;
    Bytes name() const { return storeCopyName(kind); }
};

constexpr WatchedIni kSystemIni{WatchedKind::SystemIni, LabelId::Label3};
constexpr WatchedIni kWinIni{WatchedKind::WinIni, LabelId::Label4};

const WatchedIni& watched(IniKind kind) { return kind == WatchedKind::SystemIni ? kSystemIni : kWinIni; }

Bytes unchangedText(const WatchedIni& ini) { return ini.name() + sj("に変更はありませんでした。"); }

Bytes backupText(const WatchedIni& ini, const Bytes& today) {
    return ini.name() + sj("を") + generationBackupName(ini.kind, today) + sj("名でバックアップしました。");
}

// The backup step after a change: an earlier backup of today is replaced.
// The backup is the store copy under a second name (where the store can
// hold links): while the file stays as it is, neither is written again and
// the comparison of the two costs nothing.
bool copyToTodaysBackup(Platform& platform, const RunContext& run, IniKind kind, RunResult& result) {
    const Bytes storeCopy = run.paths.store(watched(kind).name());
    const Bytes backup = run.paths.store(generationBackupName(kind, run.today));
    const FsError copied = platform.fs.copySharing(storeCopy, backup, storeCopy).error();
    if (copied == FsStatus::Ok) return true;
    result.failCopy("making the generation backup", storeCopy, backup, copied);
    return false;
}

StageOutcome compareIni(Controls& ui, Platform& platform, const RunContext& run, const WatchedIni& ini,
                        RunResult& result) {
    FileSystem& fs = platform.fs;
    // A second run on the same day compares against the day's earlier base.
    FsError read = FsStatus::Ok;
    const std::optional<Bytes> base = baseOf(fs, run.dateFile, ini.kind, run.today, &read);
    if (!base) {
        result.fail("reading the date file", run.dateFile, dateFileReadReason(read));
        return StageOutcome::EndRun;
    }

    const Bytes baseBackup = run.paths.store(generationBackupName(ini.kind, *base));
    const Bytes storeCopy = run.paths.store(ini.name());
    const Bytes checkFile = run.paths.store(checkFileName(ini.kind, run.today));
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
        case CompareOutcome::NoChange:
            showResult(ui, ini.label, kDarkBlue, unchangedText(ini));
            return StageOutcome::Continue;
        // A missing file still makes the bases afresh, and the run says which.
        case CompareOutcome::OpenFailed:
        case CompareOutcome::Abandoned:
            result.fail(failure.step, failure.path, failure.reason);
            return outcome == CompareOutcome::OpenFailed ? StageOutcome::Reinitialise : StageOutcome::EndRun;
        case CompareOutcome::Changed:
            result.checkFiles.push_back({checkFile, baseBackup, storeCopy, true, false, byKey});
            break;
    }

    // Today's backup is whole before the date file names it; the copy
    // replaces an earlier backup of today, so none is deleted first.
    if (!copyToTodaysBackup(platform, run, ini.kind, result)) return StageOutcome::EndRun;
    if (!dateFileRewritten(moveBase(fs, run.dateFile, ini.kind, run.today, *base), run, result))
        return StageOutcome::EndRun;
    showResult(ui, ini.label, kMagenta, backupText(ini, run.today));
    return StageOutcome::Continue;
}

// A store without its copies has no bases; without a date file either (a
// first run without the directories), the new one names the bases made.
StageOutcome freshStore(FileSystem& fs, const RunContext& run) {
    FsError status = FsStatus::Ok;
    if (!fs.openRead(run.dateFile, &status) && status == FsStatus::NotFound) return StageOutcome::StartAfresh;
    return StageOutcome::Reinitialise;
}

}  // namespace

bool backupIniToday(Controls& ui, Platform& platform, const RunContext& run, IniKind kind, RunResult& result) {
    if (!copyToTodaysBackup(platform, run, kind, result)) return false;
    showResult(ui, watched(kind).label, kMagenta, backupText(watched(kind), run.today));
    return true;
}

bool copyLiveInisToStore(Platform& platform, const RunContext& run, RunResult& result) {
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

StageOutcome IniStage(Controls& ui, Platform& platform, const RunContext& run, RunResult& result) {
    FileSystem& fs = platform.fs;
    // A store copy that is not there means the store has no usable bases.
    // The copies below replace the store copies whole, so none is deleted:
    // a run that ends half-way leaves the old copy, never none.
    for (const WatchedIni* ini : {&kSystemIni, &kWinIni}) {
        FsError status = FsStatus::Ok;
        const Bytes storeCopy = run.paths.store(ini->name());
        if (fs.openRead(storeCopy, &status)) continue;
        if (status == FsStatus::NotFound) return freshStore(fs, run);
        result.fail("reading the store copy", storeCopy, status);
        return StageOutcome::EndRun;
    }
    if (!copyLiveInisToStore(platform, run, result)) return StageOutcome::EndRun;

    showResult(ui, LabelId::Label9, kMagenta, sj("ﾌｧｲﾙｻｰﾁ"));
    for (const WatchedIni* ini : {&kSystemIni, &kWinIni}) {
        const StageOutcome outcome = compareIni(ui, platform, run, *ini, result);
        if (outcome != StageOutcome::Continue) return outcome;
    }
    return StageOutcome::Continue;
}

}  // namespace torumek
