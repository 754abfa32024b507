#include "app/cli/headless_run.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/cli/exit_status.h"
#include "app/cli/json_report.h"
#include "app/cli/locale_text.h"
#include "app/cli/report_output.h"
#include "app/cli/retention_setting.h"
#include "app/cli/run_report.h"
#include "app/cli/trace_run.h"
#include "app/cli/usage_text.h"
#include "app/shell/drive_choice.h"
#include "app/shell/startup_flags.h"
#include "app/shell/store_guard.h"
#include "app/shell/store_setup.h"
#include "backup/startup_backups.h"
#include "platform/headless_controls.h"
#include "platform/host_file_system.h"
#include "platform/no_programs.h"
#include "platform/time_text.h"
#include "platform/wine_prefix.h"
#include "store/store.h"
#include "watch/change_check.h"
#include "watch/store_retention.h"

namespace torumek {

namespace {

// The store files that hold what the report said.
void keptReport(const RunResult& result, FileSystem& fs, ReportOutput& out) {
    for (const WrittenCheckFile& check : result.checkFiles)
        if (const auto host = fs.hostPath(check.path)) out.keptIn(host->str());
    for (const Bytes& dated : result.datedCopies)
        if (const auto host = fs.hostPath(dated)) out.keptIn(host->str());
}

int runMode(const CommandLineOptions& options, const LocaleText& text, ReportOutput& out) {
    if (options.mode == CommandLineOptions::Mode::Help) {
        out.write(text.linesFromUtf8(usageText()));
        return kExitNoChange;
    }
    if (options.mode == CommandLineOptions::Mode::Version) {
        out.write(versionText());
        return kExitNoChange;
    }
    if (options.mode == CommandLineOptions::Mode::Trace) return runTrace(options, text, out);
    JsonRun json{options.mode == CommandLineOptions::Mode::Startup ? "startup" : "check", {}, {}, isoTimeNow()};
    auto cannotStart = [&](const ErrorLine& error) {
        if (options.json) out.write(failureJson(json, kExitCannotStart, error.step, error.path, error.line));
        (void)std::fprintf(stderr, "%s\n", text.fromUtf8(error.line).c_str());
        return kExitCannotStart;
    };
    // The option wins over the settings file; a broken setting stops the run.
    std::optional<int> keepDays = options.keepDays;
    if (!keepDays) {
        const Result<std::optional<int>, ErrorLine> setting = keepDaysSetting(settingsFilePath());
        if (!setting) return cannotStart(setting.error());
        keepDays = *setting;
    }
    const Result<DriveTable, ErrorLine> drives = driveTableFor(options);
    if (!drives) return cannotStart(drives.error());
    json.drive = drives->roots.at(drives->currentDrive).str();
    json.winePrefix = watchedWinePrefix(*json.drive);
    const std::optional<HostPath> store = storeHostPath(*drives);
    if (!store) return cannotStart(ErrorLine{storeWithoutFolderText(*drives), "finding the store", *json.drive});
    HostFileSystem fs(*drives);
    SystemClock clock;
    NoPrograms programs;
    Platform platform{fs, clock, programs};
    // Only the busy pointer, which nobody sees.
    HeadlessControls ui;
    RunResult result;
    if (options.waitWine) {
        // Wine saves a prefix's registry files when its wineserver ends.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(*options.waitWine);
        while (fs.wineServerRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // One run at a time writes a store; the lock goes when we return.
    const StoreLock lock = lockStore(platform);
    const Store run = Store::at(platform);
    // A store no lock file can be made in goes on: its stages say why they fail.
    if (lock.state() == StoreLock::State::Busy || lock.state() == StoreLock::State::Refused) {
        if (lock.state() == StoreLock::State::Busy)
            result.fail("waiting for the store", run.paths.storeDir(),
                        "held by another run (process " + std::to_string(lock.holder()) + ") for " +
                            std::to_string(kStoreLockWait.count()) + " s");
        else
            result.fail("taking the store lock", storeLockPath(platform), lock.problem());
        if (options.json) out.write(runJson(json, result, fs, {}, *store, storeFilesNow(*store)));
        (void)std::fputs(failureLine(*result.failure, fs, text).c_str(), stderr);
        return exitStatusFor(result);
    }
    const FilesBefore before = todaysBackupsBefore(fs, run);
    const StoreFiles storeBefore = options.json ? storeFilesNow(*store) : StoreFiles();
    std::optional<int> mode = options.noDirs ? CheckMode::IniOnly : CheckMode::OnDemand;
    if (options.mode == CommandLineOptions::Mode::Startup) {
        result = runStartupBackups(platform);
        mode = startupCheckMode(fs, readStartupFlags(fs));
    }
    if (mode) result.append(ChangeCheck(ui, platform, *mode));
    // Only after a run that went to its end: the date file names its bases.
    if (keepDays.value_or(0) > 0 && !result.failure) RemoveOldStoreFiles(platform, run, *keepDays, result);

    // A check file the report cannot read becomes the run's failure.
    if (options.json)
        out.write(runJson(json, result, fs, before, *store, storeBefore));
    else if (!(options.quiet && exitStatusFor(result) == kExitNoChange))
        out.write(runReport(result, fs, before, text));
    else  // a quiet run still says what it removed
        out.write(removedFilesLine(result, fs, text));
    keptReport(result, fs, out);
    if (result.failure) (void)std::fputs(failureLine(*result.failure, fs, text).c_str(), stderr);
    return exitStatusFor(result);
}

}  // namespace

int runHeadless(const CommandLineOptions& options) {
    const LocaleText text = LocaleText::fromEnvironment();
    ReportOutput out;
    const int status = runMode(options, text, out);
    return out.finish(status, text);
}

}  // namespace torumek
