#include "watch/directory_stage.h"

#include "platform/cp932.h"
#include "store/date_file.h"
#include "watch/change_check.h"
#include "watch/compare_files.h"

namespace torumek {

namespace {
constexpr int kListBaseLine = 5;
constexpr int kListFallbackLine = 6;
}  // namespace

StageOutcome DirectoryStage(Controls& ui, Platform& platform, RunContext& run) {
    FileSystem& fs = platform.fs;
    // A second run on the same day compares against the day's earlier base,
    // not against the list the first run has just stored.
    FsStatus read = FsStatus::Ok;
    const std::optional<Bytes> base =
        baseOfPair(fs, run.dateFile, kListBaseLine, kListFallbackLine, run.today, &read);
    if (!base) {
        if (read != FsStatus::NotFound) return run.fail(fs, "read the date file", run.dateFile, read);
        return StageOutcome::StartAfresh;
    }

    const Bytes newList = "NEW.LST";
    RunFailure listFailure;
    if (!WriteFileList(ui, platform, newList, &listFailure)) {
        if (!run.failure) run.failure = listFailure;
        return StageOutcome::EndRun;
    }

    const Bytes checkFile = run.paths.store("L" + run.today + ".chk");
    const CompareOutcome outcome = CompareFiles(ui, platform, run.paths.store(*base + ".LST"),
                                                run.paths.store(newList), checkFile, *base, sj("追加 ="), sj("削除 ="));
    switch (outcome) {
        case CompareOutcome::OpenFailed:
            return StageOutcome::Reinitialise;
        case CompareOutcome::Abandoned:
            return run.fail(fs, "compare the file lists into", checkFile);
        case CompareOutcome::NoChange:
            showResult(ui, LabelId::Label2, kDarkBlue, sj("ﾃﾞｨﾚｸﾄﾘ情報の変更はありませんでした。"));
            break;
        case CompareOutcome::Changed:
            showResult(ui, LabelId::Label2, kMagenta, sj("ﾃﾞｨﾚｸﾄﾘ情報を更新しました。"));
            break;
    }

    // Today's list is whole before the date file names it.
    const Bytes todaysList = run.paths.store(run.today + ".LST");
    const FsStatus copied = fs.copy(run.paths.store(newList), todaysList);
    if (copied != FsStatus::Ok) return run.fail(fs, "keep the file list as", todaysList, copied);
    if (outcome == CompareOutcome::Changed) {
        std::optional<DateLines> lines = readAllSix(fs, run.dateFile, &read);
        if (!lines) return run.fail(fs, "read the date file", run.dateFile, read);
        (*lines)[kListBaseLine - 1] = run.today;
        (*lines)[kListFallbackLine - 1] = *base;
        const FsStatus written = writeAllSix(fs, run.dateFile, *lines);
        if (written != FsStatus::Ok) return run.fail(fs, "rewrite the date file", run.dateFile, written);
    }
    return StageOutcome::Continue;
}

}  // namespace torumek
