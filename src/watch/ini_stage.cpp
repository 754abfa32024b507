#include "watch/ini_stage.h"

#include "platform/cp932.h"
#include "store/date_file.h"
#include "watch/compare_files.h"

namespace torumek {

namespace {

struct WatchedIni {
    IniKind kind;
    const char* name;
    const char* letter;
    int baseLine;
    int fallbackLine;
    LabelId label;
};

constexpr WatchedIni kSystemIni{IniKind::System, "SYSTEM.INI", "S", 1, 3, LabelId::Label3};
constexpr WatchedIni kWinIni{IniKind::Win, "WIN.INI", "W", 2, 4, LabelId::Label4};

const WatchedIni& watched(IniKind kind) { return kind == IniKind::System ? kSystemIni : kWinIni; }

Bytes unchangedText(const WatchedIni& ini) { return Bytes(ini.name) + sj("に変更はありませんでした。"); }

Bytes backupText(const WatchedIni& ini, const Bytes& today) {
    return Bytes(ini.name) + sj("を") + generationBackupName(ini.kind, today) + sj("名でバックアップしました。");
}

// The store copy becomes today's generation backup; the copy replaces an
// earlier backup of today, so nothing is deleted first.
FsStatus copyToTodaysBackup(Platform& platform, const RunContext& run, const WatchedIni& ini) {
    return platform.fs.copy(run.paths.store(ini.name), run.paths.store(generationBackupName(ini.kind, run.today)));
}

StageOutcome compareIni(Controls& ui, Platform& platform, RunContext& run, const WatchedIni& ini) {
    FileSystem& fs = platform.fs;
    // A second run on the same day compares against the day's earlier base.
    FsStatus read = FsStatus::Ok;
    const std::optional<Bytes> base = baseOfPair(fs, run.dateFile, ini.baseLine, ini.fallbackLine, run.today, &read);
    if (!base) return run.fail(fs, "read the date file", run.dateFile, read);

    const Bytes letter(ini.letter);
    const Bytes checkFile = run.paths.store(letter + run.today + ".chk");
    const CompareOutcome outcome = CompareFiles(ui, platform, run.paths.store(generationBackupName(ini.kind, *base)),
                                                run.paths.store(ini.name), checkFile, *base, sj("追加 ="), sj("削除 ="));
    switch (outcome) {
        case CompareOutcome::NoChange:
            showResult(ui, ini.label, kDarkBlue, unchangedText(ini));
            return StageOutcome::Continue;
        case CompareOutcome::OpenFailed:
            return StageOutcome::Reinitialise;
        case CompareOutcome::Abandoned:
            return run.fail(fs, "compare " + std::string(ini.name) + " into", checkFile);
        case CompareOutcome::Changed:
            break;
    }

    // Today's backup is whole before the date file names it.
    const FsStatus copied = copyToTodaysBackup(platform, run, ini);
    if (copied != FsStatus::Ok)
        return run.fail(fs, "make the backup", run.paths.store(generationBackupName(ini.kind, run.today)), copied);
    std::optional<DateLines> lines = readAllSix(fs, run.dateFile, &read);
    if (!lines) return run.fail(fs, "read the date file", run.dateFile, read);
    (*lines)[static_cast<std::size_t>(ini.baseLine - 1)] = run.today;
    (*lines)[static_cast<std::size_t>(ini.fallbackLine - 1)] = *base;
    const FsStatus written = writeAllSix(fs, run.dateFile, *lines);
    if (written != FsStatus::Ok) return run.fail(fs, "rewrite the date file", run.dateFile, written);
    showResult(ui, ini.label, kMagenta, backupText(ini, run.today));
    return StageOutcome::Continue;
}

}  // namespace

bool backupIniToday(Controls& ui, Platform& platform, RunContext& run, IniKind kind) {
    const WatchedIni& ini = watched(kind);
    const FsStatus copied = copyToTodaysBackup(platform, run, ini);
    if (copied != FsStatus::Ok) {
        run.fail(platform.fs, "make the backup", run.paths.store(generationBackupName(kind, run.today)), copied);
        return false;
    }
    showResult(ui, ini.label, kMagenta, backupText(ini, run.today));
    return true;
}

StageOutcome IniStage(Controls& ui, Platform& platform, RunContext& run) {
    FileSystem& fs = platform.fs;
    // A store copy that is not there means the store has no usable bases.
    // The copies below replace the store copies whole, so none is deleted:
    // a run that ends half-way leaves the old copy, never none.
    for (const WatchedIni* ini : {&kSystemIni, &kWinIni}) {
        FsStatus status = FsStatus::Ok;
        const Bytes storeCopy = run.paths.store(ini->name);
        if (fs.openRead(storeCopy, &status)) continue;
        if (status == FsStatus::NotFound) return StageOutcome::Reinitialise;
        return run.fail(fs, "read the store copy", storeCopy, status);
    }
    for (const WatchedIni* ini : {&kSystemIni, &kWinIni}) {
        const FsStatus copied = fs.copy(run.paths.windows(ini->name), run.paths.store(ini->name));
        if (copied != FsStatus::Ok)
            return run.fail(fs, "copy " + fs.hostPath(run.paths.windows(ini->name)).value_or(ini->name) + " to",
                            run.paths.store(ini->name), copied);
    }

    showResult(ui, LabelId::Label9, kMagenta, sj("ﾌｧｲﾙｻｰﾁ"));
    for (const WatchedIni* ini : {&kSystemIni, &kWinIni}) {
        const StageOutcome outcome = compareIni(ui, platform, run, *ini);
        if (outcome != StageOutcome::Continue) return outcome;
    }
    return StageOutcome::Continue;
}

}  // namespace torumek
