#include "watch/directory_stage.h"

#include "platform/cp932.h"
#include "store/date_file.h"
#include "watch/compare_file_lists_by_name.h"
#include "watch/compare_files.h"
#include "watch/date_file_failure.h"
#include "watch/write_file_list.h"

namespace torumek {

namespace {

DirectoryReport ended(StageOutcome outcome, const RunResult& result) {
    DirectoryReport report;
    report.outcome = outcome;
    report.failure = result.failure;
    return report;
}

}  // namespace

DirectoryReport DirectoryStage(Controls& ui, Platform& platform, const Store& run, RunResult& result) {
    FileSystem& fs = platform.fs;
    // A second run on the same day compares against the day's earlier base,
    // not against the list the first run has just stored.
    FsError read = FsStatus::Ok;
    const std::optional<Bytes> base = baseOf(fs, run.dateFile, WatchedKind::FileList, run.today, &read);
    if (!base) {
        // No usable date file: the bases are made afresh for today. A date
        // file that is there but cannot be read is left as it is.
        if (read == FsStatus::NotFound) return ended(StageOutcome::StartAfresh, result);
        result.fail("reading the date file", run.dateFile, read);
        return ended(StageOutcome::EndRun, result);
    }

    const Bytes newList = newFileListName();
    if (!WriteFileList(ui, platform, run, newList, &result)) return ended(StageOutcome::EndRun, result);

    const Bytes baseList = run.paths.store(fileListName(*base));
    const Bytes checkFile = run.paths.store(checkFileName(WatchedKind::FileList, run.today));
    const Bytes currentList = run.paths.store(newList);
    CompareFailure failure;
    CompareOutcome outcome =
        CompareFiles(ui, platform, baseList, currentList, checkFile, *base, sj("追加 ="), sj("削除 ="), &failure);
    // More changes than the line comparison holds: the lists are compared
    // file by file instead, which has no limit.
    const bool byName = outcome == CompareOutcome::Abandoned && failure.atCapacity;
    if (byName)
        outcome = CompareFileListsByName(ui, platform, baseList, currentList, checkFile, *base, sj("追加 ="),
                                         sj("削除 ="), &failure);
    switch (outcome) {
        // A missing file still makes the bases afresh, and the run says which.
        case CompareOutcome::OpenFailed:
        case CompareOutcome::Abandoned: {
            result.fail(failure.step, failure.path, failure.reason);
            DirectoryReport report = ended(
                outcome == CompareOutcome::OpenFailed ? StageOutcome::Reinitialise : StageOutcome::EndRun, result);
            if (failure.baseMissing) report.missingBase = failure.path;
            return report;
        }
        case CompareOutcome::NoChange: break;
        case CompareOutcome::Changed: result.checkFiles.push_back({checkFile, baseList, currentList, false, byName});
    }
    DirectoryReport report;
    report.fileList = outcome == CompareOutcome::Changed ? Finding::Changed : Finding::Unchanged;

    // Today's list is whole before the date file names it.
    const Bytes todaysList = run.paths.store(fileListName(run.today));
    // An unchanged list shares the base's storage: an unchanged day costs no space.
    const FsError kept = fs.copySharing(currentList, todaysList, baseList).error();
    if (kept != FsStatus::Ok) {
        result.fail("keeping the file list as today's", todaysList, kept);
        report.outcome = StageOutcome::EndRun;
    } else if (outcome == CompareOutcome::Changed &&
               !dateFileRewritten(moveBase(fs, run.dateFile, WatchedKind::FileList, run.today, *base), run, result)) {
        report.outcome = StageOutcome::EndRun;
    }
    report.failure = result.failure;
    return report;
}

}  // namespace torumek
