#include "watch/ini_stage.h"

#include "platform/cp932.h"
#include "store/date_file.h"
#include "watch/compare_files.h"

namespace torumek {

namespace {

struct WatchedIni {
    IniKind kind;
    WatchedKind watched;
    const char* name;
    LabelId label;
};

constexpr WatchedIni kSystemIni{IniKind::System, WatchedKind::SystemIni, "SYSTEM.INI", LabelId::Label3};
constexpr WatchedIni kWinIni{IniKind::Win, WatchedKind::WinIni, "WIN.INI", LabelId::Label4};

const WatchedIni& watched(IniKind kind) { return kind == IniKind::System ? kSystemIni : kWinIni; }

Bytes unchangedText(const WatchedIni& ini) { return Bytes(ini.name) + sj("に変更はありませんでした。"); }

Bytes backupText(const WatchedIni& ini, const Bytes& today) {
    return Bytes(ini.name) + sj("を") + generationBackupName(ini.kind, today) + sj("名でバックアップしました。");
}

// The backup step after a change: an earlier backup of today is replaced.
bool replaceTodaysBackup(Controls& ui, Platform& platform, const RunContext& run, const WatchedIni& ini,
                         RunResult& result) {
    const Bytes backup = run.paths.store(generationBackupName(ini.kind, run.today));
    const FsStatus removed = platform.fs.remove(backup);
    if (removed != FsStatus::Ok && removed != FsStatus::NotFound) {
        result.fail("deleting today's generation backup", backup, removed);
        return false;
    }
    return backupIniToday(ui, platform, run, ini.kind, result);
}

StageOutcome compareIni(Controls& ui, Platform& platform, const RunContext& run, const WatchedIni& ini,
                        RunResult& result) {
    FileSystem& fs = platform.fs;
    // A second run on the same day compares against the day's earlier base.
    const std::optional<Bytes> base = baseOf(fs, run.dateFile, ini.watched, run.today);
    if (!base) {
        result.fail("reading the date file", run.dateFile, kShortDateFile);
        return StageOutcome::EndRun;
    }

    const Bytes baseBackup = run.paths.store(generationBackupName(ini.kind, *base));
    const Bytes storeCopy = run.paths.store(ini.name);
    const Bytes checkFile = run.paths.store(checkFileName(ini.watched, run.today));
    const CompareOutcome outcome =
        CompareFiles(ui, platform, baseBackup, storeCopy, checkFile, *base, sj("追加 ="), sj("削除 ="));
    switch (outcome) {
        case CompareOutcome::NoChange:
            showResult(ui, ini.label, kDarkBlue, unchangedText(ini));
            return StageOutcome::Continue;
        case CompareOutcome::OpenFailed:
            return StageOutcome::Reinitialise;
        case CompareOutcome::Abandoned:
            result.fail(kAbandonedStep, checkFile, kAbandonedReason);
            return StageOutcome::EndRun;
        case CompareOutcome::Changed:
            result.checkFiles.push_back({checkFile, baseBackup, storeCopy, true});
            break;
    }

    if (!dateFileRewritten(moveBase(fs, run.dateFile, ini.watched, run.today, *base), run, result))
        return StageOutcome::EndRun;
    return replaceTodaysBackup(ui, platform, run, ini, result) ? StageOutcome::Continue : StageOutcome::EndRun;
}

}  // namespace

bool backupIniToday(Controls& ui, Platform& platform, const RunContext& run, IniKind kind, RunResult& result) {
    const WatchedIni& ini = watched(kind);
    const Bytes storeCopy = run.paths.store(ini.name);
    const Bytes backup = run.paths.store(generationBackupName(kind, run.today));
    const FsStatus copied = platform.fs.copy(storeCopy, backup);
    if (copied != FsStatus::Ok) {
        result.failCopy("making the generation backup", storeCopy, backup, copied);
        return false;
    }
    showResult(ui, ini.label, kMagenta, backupText(ini, run.today));
    return true;
}

StageOutcome IniStage(Controls& ui, Platform& platform, const RunContext& run, RunResult& result) {
    FileSystem& fs = platform.fs;
    // A store copy that cannot be deleted (usually one that does not exist
    // yet) means the store has no usable bases.
    for (const WatchedIni* ini : {&kSystemIni, &kWinIni})
        if (fs.remove(run.paths.store(ini->name)) != FsStatus::Ok) return StageOutcome::Reinitialise;
    for (const WatchedIni* ini : {&kSystemIni, &kWinIni}) {
        const Bytes live = run.paths.windows(ini->name);
        const Bytes storeCopy = run.paths.store(ini->name);
        const FsStatus copied = fs.copy(live, storeCopy);
        if (copied != FsStatus::Ok) {
            result.failCopy("copying " + std::string(ini->name) + " into the store", live, storeCopy, copied);
            return StageOutcome::EndRun;
        }
    }

    showResult(ui, LabelId::Label9, kMagenta, sj("ﾌｧｲﾙｻｰﾁ"));
    for (const WatchedIni* ini : {&kSystemIni, &kWinIni}) {
        const StageOutcome outcome = compareIni(ui, platform, run, *ini, result);
        if (outcome != StageOutcome::Continue) return outcome;
    }
    return StageOutcome::Continue;
}

}  // namespace torumek
