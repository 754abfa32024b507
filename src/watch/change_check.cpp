#include "watch/change_check.h"

#include "watch/check_labels.h"
#include "watch/directory_stage.h"
#include "watch/ini_stage.h"
#include "watch/registry_stage.h"
#include "watch/reinitialise.h"
#include "watch/run_context.h"

namespace torumek {

namespace {

// Rebuilds the bases when a stage asked for it. Without a date file, the new
// one names today's bases only once they are all there.
void rebuild(Controls& ui, Platform& platform, const RunContext& run, StageOutcome outcome, CheckReport& report) {
    if (outcome != StageOutcome::Reinitialise && outcome != StageOutcome::StartAfresh) return;
    ReinitialiseStore(ui, platform, run, report.inis, report);
    if (outcome == StageOutcome::StartAfresh && !report.failure) StartDateFileAfresh(platform, run, report);
}

// Runs the stages in order; false when the run ended early.
bool runStages(Controls& ui, Platform& platform, const RunContext& run, int mode, CheckReport& report,
               CheckProgress& progress) {
    if (mode != CheckMode::IniOnly) {
        report.directories = DirectoryStage(ui, platform, run, report);
        rebuild(ui, platform, run, report.directories.outcome, report);
        progress.reached(report);
        if (report.directories.outcome != StageOutcome::Continue) return false;
    }
    report.inis = IniStage(ui, platform, run, report, [&](const IniReport& soFar) {
        report.inis = soFar;
        report.phase = CheckPhase::SearchingFiles;
        progress.reached(report);
    });
    rebuild(ui, platform, run, report.inis.outcome, report);
    progress.reached(report);
    return report.inis.outcome == StageOutcome::Continue;
}

}  // namespace

CheckReport ChangeCheck(Controls& ui, Platform& platform, int mode, CheckProgress* progress) {
    CheckLabels labels(ui);
    if (!progress) progress = &labels;
    CheckReport report;
    // Shown before the first look at the drive, which may take a while.
    progress->reached(report);
    const RunContext run = RunContext::fromPlatform(platform);
    report.today = run.today;

    if (runStages(ui, platform, run, mode, report, *progress)) {
        report.phase = CheckPhase::Done;
        progress->reached(report);
    }
    // The registry keeps bases of its own, so an early end of the other
    // stages does not hold it up.
    report.registry = RegistryStage(platform, run, report);
    showCheckReport(ui, platform.fs, report);
    ui.setBusyPointer(false);
    return report;
}

}  // namespace torumek
