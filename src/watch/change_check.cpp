#include "watch/change_check.h"

#include "platform/cp932.h"
#include "platform/show_result.h"
#include "watch/compare_files.h"
#include "watch/directory_stage.h"
#include "watch/ini_stage.h"
#include "watch/registry_result.h"
#include "watch/registry_stage.h"
#include "watch/reinitialise.h"
#include "watch/run_context.h"
#include "watch/stage_outcome.h"

namespace torumek {

namespace {

// Every run ends here, early or not: the lists are emptied and the normal
// pointer returns. An early end leaves the status line as it stood.
void endRun(Controls& ui) {
    ui.clear(ListId::List1);
    ui.clear(ListId::List2);
    ui.setBusyPointer(false);
}

// Rebuilds the bases when a stage asked for it. Without a date file, the new
// one names today's bases only once they are all there.
void rebuild(Controls& ui, Platform& platform, const RunContext& run, StageOutcome outcome, RunResult& result) {
    if (outcome != StageOutcome::Reinitialise && outcome != StageOutcome::StartAfresh) return;
    ReinitialiseStore(ui, platform, run, result);
    if (outcome == StageOutcome::StartAfresh && !result.failure) StartDateFileAfresh(platform, run, result);
}

// Runs the stages in order; false when the run ended early.
bool runStages(Controls& ui, Platform& platform, const RunContext& run, int mode, RunResult& result) {
    if (mode != CheckMode::IniOnly) {
        const StageOutcome directories = DirectoryStage(ui, platform, run, result);
        rebuild(ui, platform, run, directories, result);
        if (directories != StageOutcome::Continue) return false;
    }
    const StageOutcome inis = IniStage(ui, platform, run, result);
    rebuild(ui, platform, run, inis, result);
    return inis == StageOutcome::Continue;
}

// A base that the date file names and that is not there is said on the
// status line, before the registry's result where there is one: the bases
// made afresh would otherwise pass for a first run.
void showMissingBase(Controls& ui, Platform& platform, const RunResult& result) {
    if (!result.failure || result.failure->step != kMissingBaseStep) return;
    const Bytes& path = result.failure->path;
    Bytes text = sj("比較元") + path.substr(path.rfind('\\') + 1) + sj("がありません。");
    if (result.basesMade) text += sj("今日の比較元を作りました。");
    const Bytes registryDetail = ui.captionDetail(LabelId::Label9);
    const Bytes missing = text;
    if (platform.fs.winePrefixDrive()) text += sj("　") + ui.caption(LabelId::Label9);
    showResult(ui, LabelId::Label9, kMagenta, text);
    // A new caption drops the registry's whole sentence: keep it after ours.
    if (!registryDetail.empty()) ui.setCaptionDetail(LabelId::Label9, missing + sj("　") + registryDetail);
}

}  // namespace

RunResult ChangeCheck(Controls& ui, Platform& platform, int mode) {
    for (LabelId label : {LabelId::Label2, LabelId::Label3, LabelId::Label4}) ui.setCaption(label, Bytes());
    showResult(ui, LabelId::Label9, kMagenta, sj("ﾘｽﾄ作成中"));

    RunResult result;
    const RunContext run = RunContext::fromPlatform(platform);
    if (runStages(ui, platform, run, mode, result)) showResult(ui, LabelId::Label9, kMagenta, Bytes());
    // The registry keeps bases of its own, so an early end of the other
    // stages does not hold it up.
    result.registry = RegistryStage(platform, run, result);
    showRegistryResult(ui, platform.fs, result.registry);
    showMissingBase(ui, platform, result);
    endRun(ui);
    return result;
}

}  // namespace torumek
