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
bool replaceTodaysBackup(Controls& ui, Platform& platform, const RunContext& run, const WatchedIni& ini) {
    const FsStatus removed = platform.fs.remove(run.paths.store(generationBackupName(ini.kind, run.today)));
    if (removed != FsStatus::Ok && removed != FsStatus::NotFound) return false;
    return backupIniToday(ui, platform, run, ini.kind);
}

StageOutcome compareIni(Controls& ui, Platform& platform, const RunContext& run, const WatchedIni& ini) {
    FileSystem& fs = platform.fs;
    // A second run on the same day compares against the day's earlier base.
    const std::optional<Bytes> base = baseOf(fs, run.dateFile, ini.watched, run.today);
    if (!base) return StageOutcome::EndRun;

    const CompareOutcome outcome =
        CompareFiles(ui, platform, run.paths.store(generationBackupName(ini.kind, *base)), run.paths.store(ini.name),
                     run.paths.store(checkFileName(ini.watched, run.today)), *base, sj("追加 ="), sj("削除 ="));
    switch (outcome) {
        case CompareOutcome::NoChange:
            showResult(ui, ini.label, kDarkBlue, unchangedText(ini));
            return StageOutcome::Continue;
        case CompareOutcome::OpenFailed:
            return StageOutcome::Reinitialise;
        case CompareOutcome::Abandoned:
            return StageOutcome::EndRun;
        case CompareOutcome::Changed:
            break;
    }

    if (moveBase(fs, run.dateFile, ini.watched, run.today, *base) != FsStatus::Ok) return StageOutcome::EndRun;
    return replaceTodaysBackup(ui, platform, run, ini) ? StageOutcome::Continue : StageOutcome::EndRun;
}

}  // namespace

bool backupIniToday(Controls& ui, Platform& platform, const RunContext& run, IniKind kind) {
    const WatchedIni& ini = watched(kind);
    if (platform.fs.copy(run.paths.store(ini.name), run.paths.store(generationBackupName(kind, run.today))) !=
        FsStatus::Ok)
        return false;
    showResult(ui, ini.label, kMagenta, backupText(ini, run.today));
    return true;
}

StageOutcome IniStage(Controls& ui, Platform& platform, const RunContext& run) {
    FileSystem& fs = platform.fs;
    // A store copy that cannot be deleted (usually one that does not exist
    // yet) means the store has no usable bases.
    for (const WatchedIni* ini : {&kSystemIni, &kWinIni})
        if (fs.remove(run.paths.store(ini->name)) != FsStatus::Ok) return StageOutcome::Reinitialise;
    for (const WatchedIni* ini : {&kSystemIni, &kWinIni})
        if (fs.copy(run.paths.windows(ini->name), run.paths.store(ini->name)) != FsStatus::Ok)
            return StageOutcome::EndRun;

    showResult(ui, LabelId::Label9, kMagenta, sj("ﾌｧｲﾙｻｰﾁ"));
    for (const WatchedIni* ini : {&kSystemIni, &kWinIni}) {
        const StageOutcome outcome = compareIni(ui, platform, run, *ini);
        if (outcome != StageOutcome::Continue) return outcome;
    }
    return StageOutcome::Continue;
}

}  // namespace torumek
