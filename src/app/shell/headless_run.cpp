/*
 * Carries out one run without a window, from the parsed options to the exit status. The settings
 * and the drive are settled first, then the store is locked, and the backups and checks add their
 * outcome to one RunResult. Old store files are removed after that, and the report and status are
 * made from the finished result. The report goes to stdout, errors to stderr.
 */
#include "app/shell/headless_run.h"

#include <cstdio>

#include "app/shell/exit_status.h"
#include "app/shell/locale_text.h"
#include "app/shell/retention_setting.h"
#include "app/shell/run_report.h"
#include "app/shell/startup_settings.h"
#include "app/shell/store_guard.h"
#include "backup/startup_backups.h"
#include "platform/headless_controls.h"
#include "platform/host_file_system.h"
#include "platform/no_programs.h"
#include "store/store_paths.h"
#include "watch/change_check.h"
#include "watch/store_retention.h"

namespace torumek {

int runHeadless(const CommandLineOptions& options) {
    // Help and version return before the settings or a drive are looked at, so they work where a
    // run could not start.
    if (options.mode == CommandLineOptions::Mode::Help) {
        std::fputs(usageText().c_str(), stdout);
        return kExitNoChange;
    }
    if (options.mode == CommandLineOptions::Mode::Version) {
        std::fputs(versionText().c_str(), stdout);
        return kExitNoChange;
    }
    const LocaleText text = LocaleText::fromEnvironment();
    std::string error;
    // The option wins over the settings file; a broken setting stops the run.
    std::optional<int> keepDays = options.keepDays;
    // The settings file is read only when the option is absent, so a broken setting does not stop
    // a run that gives --keep-days.
    if (!keepDays) keepDays = keepDaysSetting(settingsFilePath(), error);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", text.fromUtf8(error).c_str());
        return kExitCannotStart;
    }
    auto drives = driveTableFor(options, error);
    if (!drives) {
        std::fprintf(stderr, "%s\n", text.fromUtf8(error).c_str());
        return kExitCannotStart;
    }
    HostFileSystem fs(*drives);
    SystemClock clock;
    NoPrograms programs;
    Platform platform{fs, clock, programs};
    HeadlessControls ui;
    RunResult result;
    // One run at a time writes a store; the lock goes when we return.
    const StoreLock lock = lockStore(platform);
    if (lock.state() == StoreLock::State::Busy) {
        // A busy store is recorded as a failure of the run, so the exit status comes from the same
        // rule as for other failures.
        result.fail("waiting for the store", StorePaths::fromCurrentDirectory(fs).storeDir(),
                    "held by another run (process " + std::to_string(lock.holder()) + ") for " +
                        std::to_string(kStoreLockWait.count()) + " s");
        std::fputs(failureLine(*result.failure, fs, text).c_str(), stderr);
        return exitStatusFor(result);
    }
    // Must come before the run, which may write over today's backups; the report needs their
    // earlier contents as comparison bases.
    const FilesBefore before = todaysBackupsBefore(fs, clock);
    if (options.mode == CommandLineOptions::Mode::Startup) {
        result = runStartupBackups(platform);
        // The flag files decide whether the callback is called and with which mode. Without OPEN
        // no check runs and the result holds the backups alone.
        Form1_Activate(ui, platform, [&](int mode) { result.append(ChangeCheck(ui, platform, mode)); });
    } else {
        result = ChangeCheck(ui, platform, options.noDirs ? CheckMode::IniOnly : CheckMode::OnDemand);
    }
    // Only after a run that went to its end: the date file names its bases.
    if (keepDays.value_or(0) > 0 && !result.failure)
        RemoveOldStoreFiles(platform, RunContext::fromPlatform(platform), *keepDays, result);

    const int status = exitStatusFor(result);
    // --quiet drops the report only when nothing changed; a failure line is printed regardless.
    if (!(options.quiet && status == kExitNoChange))
        std::fputs(runReport(ui, result, fs, before, text).c_str(), stdout);
    // Flushed first so that the report stands before the failure line when both streams go to one
    // place.
    std::fflush(stdout);
    if (result.failure) std::fputs(failureLine(*result.failure, fs, text).c_str(), stderr);
    return status;
}

}  // namespace torumek
