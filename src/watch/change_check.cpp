#include "watch/change_check.h"

#include "platform/cp932.h"
#include "watch/directory_stage.h"
#include "watch/ini_stage.h"
#include "watch/reinitialise.h"
#include "watch/run_context.h"

namespace torumek {

namespace {

constexpr int kIniOnlyMode = 2;

// Every run ends here, early or not: the lists are emptied and the normal
// pointer returns. An early end leaves the status line as it stood.
void endRun(Controls& ui) {
    ui.clear(ListId::List1);
    ui.clear(ListId::List2);
    ui.setBusyPointer(false);
}

// Rebuilds the bases after a stage asked for it.
void rebuild(Controls& ui, Platform& platform, RunContext& run, StageOutcome outcome) {
    if (outcome == StageOutcome::Reinitialise) ReinitialiseStore(ui, platform, run);
    // Without a date file, the new one names today's bases only once they
    // are all there.
    if (outcome == StageOutcome::StartAfresh && ReinitialiseStore(ui, platform, run)) StartDateFileAfresh(platform, run);
}

// Runs the stages in order; false when the run ended early.
bool runStages(Controls& ui, Platform& platform, RunContext& run, int mode) {
    if (mode != kIniOnlyMode) {
        const StageOutcome directories = DirectoryStage(ui, platform, run);
        rebuild(ui, platform, run, directories);
        if (directories != StageOutcome::Continue) return false;
    }
    const StageOutcome inis = IniStage(ui, platform, run);
    rebuild(ui, platform, run, inis);
    return inis == StageOutcome::Continue;
}

}  // namespace

RunResult ChangeCheck(Controls& ui, Platform& platform, int mode) {
    for (LabelId label : {LabelId::Label2, LabelId::Label3, LabelId::Label4}) ui.setCaption(label, Bytes());
    showResult(ui, LabelId::Label9, kMagenta, sj("ﾘｽﾄ作成中"));

    RunContext run = RunContext::fromPlatform(platform);
    if (runStages(ui, platform, run, mode)) showResult(ui, LabelId::Label9, kMagenta, Bytes());
    endRun(ui);
    return RunResult{run.failure};
}

}  // namespace torumek
