#include "watch/change_check.h"

#include "store/store.h"
#include "watch/directory_stage.h"
#include "watch/ini_stage.h"
#include "watch/registry_stage.h"
#include "watch/reinitialise.h"

namespace torumek {

namespace {

// Rebuilds the bases when a stage asked for it. Without a date file, the new
// one names today's bases only once they are all there.
void rebuild(Controls& ui, Platform& platform, const Store& run, StageOutcome outcome, RunResult& report) {
    if (outcome != StageOutcome::Reinitialise && outcome != StageOutcome::StartAfresh) return;
    ReinitialiseStore(ui, platform, run, report.stages.inis, report);
    if (outcome == StageOutcome::StartAfresh && !report.failure) StartDateFileAfresh(platform, run, report);
}

// A run nobody watches.
class NoProgress : public CheckProgress {
public:
    void reached(const CheckStages&) override {}
};

// Runs the stages in order; false when the run ended early.
bool runStages(Controls& ui, Platform& platform, const Store& run, int mode, RunResult& report,
               CheckProgress& progress) {
    CheckStages& stages = report.stages;
    if (mode != CheckMode::IniOnly) {
        stages.directories = DirectoryStage(ui, platform, run, report);
        rebuild(ui, platform, run, stages.directories.outcome, report);
        progress.reached(stages);
        if (stages.directories.outcome != StageOutcome::Continue) return false;
    }
    stages.inis = IniStage(ui, platform, run, report, [&](const IniReport& soFar) {
        stages.inis = soFar;
        stages.phase = CheckPhase::SearchingFiles;
        progress.reached(stages);
    });
    rebuild(ui, platform, run, stages.inis.outcome, report);
    progress.reached(stages);
    return stages.inis.outcome == StageOutcome::Continue;
}

}  // namespace

RunResult ChangeCheck(Controls& ui, Platform& platform, int mode, CheckProgress* watcher) {
    NoProgress unwatched;
    CheckProgress* progress = watcher ? watcher : &unwatched;
    RunResult report;
    // Shown before the first look at the drive, which may take a while.
    progress->reached(report.stages);
    const Store run = Store::at(platform);
    report.stages.today = run.today;

    if (runStages(ui, platform, run, mode, report, *progress)) {
        report.stages.phase = CheckPhase::Done;
        progress->reached(report.stages);
    }
    // The registry keeps bases of its own, so an early end of the other
    // stages does not hold it up.
    report.registry = RegistryStage(platform, run, report);
    ui.setBusyPointer(false);
    return report;
}

}  // namespace torumek
