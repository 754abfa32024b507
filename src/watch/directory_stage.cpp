#include "watch/directory_stage.h"

#include "platform/cp932.h"
#include "store/date_file.h"
#include "watch/compare_files.h"
#include "watch/write_file_list.h"

namespace torumek {

StageOutcome DirectoryStage(Controls& ui, Platform& platform, const RunContext& run, RunResult& result) {
    FileSystem& fs = platform.fs;
    // A second run on the same day compares against the day's earlier base,
    // not against the list the first run has just stored.
    const std::optional<Bytes> base = baseOf(fs, run.dateFile, WatchedKind::FileList, run.today);
    if (!base) {
        // No usable date file: start it afresh with today as every base.
        const FsStatus written = setAllSix(fs, run.dateFile, run.today);
        if (written != FsStatus::Ok) {
            result.fail("writing a new date file", run.dateFile, written);
            return StageOutcome::EndRun;
        }
        return StageOutcome::Reinitialise;
    }

    const Bytes newList = newFileListName();
    if (!WriteFileList(ui, platform, newList)) {
        result.fail("writing the file list", run.paths.store(newList));
        return StageOutcome::EndRun;
    }

    const Bytes baseList = run.paths.store(fileListName(*base));
    const Bytes checkFile = run.paths.store(checkFileName(WatchedKind::FileList, run.today));
    const CompareOutcome outcome = CompareFiles(ui, platform, baseList, run.paths.store(newList), checkFile, *base,
                                                sj("追加 ="), sj("削除 ="));
    switch (outcome) {
        case CompareOutcome::OpenFailed:
            return StageOutcome::Reinitialise;
        case CompareOutcome::Abandoned:
            result.fail(kAbandonedStep, checkFile, kAbandonedReason);
            return StageOutcome::EndRun;
        case CompareOutcome::NoChange:
            showResult(ui, LabelId::Label2, kDarkBlue, sj("ﾃﾞｨﾚｸﾄﾘ情報の変更はありませんでした。"));
            break;
        case CompareOutcome::Changed: {
            result.checkFiles.push_back({checkFile, baseList, run.paths.store(newList), false});
            showResult(ui, LabelId::Label2, kMagenta, sj("ﾃﾞｨﾚｸﾄﾘ情報を更新しました。"));
            if (!dateFileRewritten(moveBase(fs, run.dateFile, WatchedKind::FileList, run.today, *base), run, result))
                return StageOutcome::EndRun;
            break;
        }
    }

    const Bytes todaysList = run.paths.store(fileListName(run.today));
    const FsStatus kept = fs.copy(run.paths.store(newList), todaysList);
    if (kept != FsStatus::Ok) {
        result.fail("keeping the file list as today's", todaysList, kept);
        return StageOutcome::EndRun;
    }
    return StageOutcome::Continue;
}

}  // namespace torumek
