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

StageOutcome DirectoryStage(Controls& ui, Platform& platform, const RunContext& run) {
    FileSystem& fs = platform.fs;
    // A second run on the same day compares against the day's earlier base,
    // not against the list the first run has just stored.
    const std::optional<Bytes> base = baseOfPair(fs, run.dateFile, kListBaseLine, kListFallbackLine, run.today);
    if (!base) {
        // No usable date file: start it afresh with today as every base.
        DateLines fresh;
        fresh.fill(run.today);
        if (writeAllSix(fs, run.dateFile, fresh) != FsStatus::Ok) return StageOutcome::EndRun;
        return StageOutcome::Reinitialise;
    }

    const Bytes newList = "NEW.LST";
    if (!WriteFileList(ui, platform, newList)) return StageOutcome::EndRun;

    const CompareOutcome outcome =
        CompareFiles(ui, platform, run.paths.store(*base + ".LST"), run.paths.store(newList),
                     run.paths.store("L" + run.today + ".chk"), *base, sj("追加 ="), sj("削除 ="));
    switch (outcome) {
        case CompareOutcome::OpenFailed:
            return StageOutcome::Reinitialise;
        case CompareOutcome::Abandoned:
            return StageOutcome::EndRun;
        case CompareOutcome::NoChange:
            showResult(ui, LabelId::Label2, kDarkBlue, sj("ﾃﾞｨﾚｸﾄﾘ情報の変更はありませんでした。"));
            break;
        case CompareOutcome::Changed: {
            showResult(ui, LabelId::Label2, kMagenta, sj("ﾃﾞｨﾚｸﾄﾘ情報を更新しました。"));
            std::optional<DateLines> lines = readAllSix(fs, run.dateFile);
            if (!lines) return StageOutcome::EndRun;
            (*lines)[kListBaseLine - 1] = run.today;
            (*lines)[kListFallbackLine - 1] = *base;
            if (writeAllSix(fs, run.dateFile, *lines) != FsStatus::Ok) return StageOutcome::EndRun;
            break;
        }
    }

    if (fs.copy(run.paths.store(newList), run.paths.store(run.today + ".LST")) != FsStatus::Ok)
        return StageOutcome::EndRun;
    return StageOutcome::Continue;
}

}  // namespace torumek
