#include "watch/change_check.h"

#include "platform/cp932.h"
#include "watch/directory_stage.h"
#include "watch/ini_stage.h"
#include "watch/registry_stage.h"
#include "watch/reinitialise.h"
#include "watch/run_context.h"

namespace torumek {

namespace {

// Every run ends here, early or not: the lists are emptied and the normal
// pointer returns. An early end leaves the status line as it stood.
void endRun(Controls& ui) {
    ui.clear(ListId::List1);
    ui.clear(ListId::List2);
    ui.setBusyPointer(false);
}

// Runs the stages in order; false when the run ended early.
bool runStages(Controls& ui, Platform& platform, const RunContext& run, int mode, RunResult& result) {
    if (mode != CheckMode::IniOnly) {
        const StageOutcome directories = DirectoryStage(ui, platform, run, result);
        if (directories == StageOutcome::Reinitialise) ReinitialiseStore(ui, platform, run, result);
        if (directories != StageOutcome::Continue) return false;
    }
    const StageOutcome inis = IniStage(ui, platform, run, result);
    if (inis == StageOutcome::Reinitialise) ReinitialiseStore(ui, platform, run, result);
    return inis == StageOutcome::Continue;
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
    RegistryStage(platform, run, result);
    endRun(ui);
    return result;
}

}  // namespace torumek
