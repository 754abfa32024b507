#include "watch/directory_stage.h"

#include "platform/cp932.h"
#include "store/date_file.h"
#include "watch/compare_files.h"
#include "watch/write_file_list.h"

namespace torumek {

StageOutcome DirectoryStage(Controls& ui, Platform& platform, const RunContext& run) {
    FileSystem& fs = platform.fs;
    // A second run on the same day compares against the day's earlier base,
    // not against the list the first run has just stored.
    const std::optional<Bytes> base = baseOf(fs, run.dateFile, WatchedKind::FileList, run.today);
    if (!base) {
        // No usable date file: start it afresh with today as every base.
        if (setAllSix(fs, run.dateFile, run.today) != FsStatus::Ok) return StageOutcome::EndRun;
        return StageOutcome::Reinitialise;
    }

    const Bytes newList = newFileListName();
    if (!WriteFileList(ui, platform, newList)) return StageOutcome::EndRun;

    const CompareOutcome outcome =
        CompareFiles(ui, platform, run.paths.store(fileListName(*base)), run.paths.store(newList),
                     run.paths.store(checkFileName(WatchedKind::FileList, run.today)), *base, sj("追加 ="),
                     sj("削除 ="));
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
            if (moveBase(fs, run.dateFile, WatchedKind::FileList, run.today, *base) != FsStatus::Ok)
                return StageOutcome::EndRun;
            break;
        }
    }

    if (fs.copy(run.paths.store(newList), run.paths.store(fileListName(run.today))) != FsStatus::Ok)
        return StageOutcome::EndRun;
    return StageOutcome::Continue;
}

}  // namespace torumek
