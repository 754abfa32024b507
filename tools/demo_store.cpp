/*
 * Produces the store by running the program's own start-up backups and change check against the
 * host folder, with a clock fixed to the wanted day and no real screen or programs. The result is
 * then checked for its date stamps and expected files before the OPEN flag is added. Retiming
 * comes last, because it has to reach all files written before it.
 */
#include "demo_store.h"

#include <filesystem>

#include "backup/startup_backups.h"
#include "host_tree.h"
#include "platform/cp932.h"
#include "platform/headless_controls.h"
#include "platform/host_file_system.h"
#include "platform/no_programs.h"
#include "store/date_file.h"
#include "store/store_paths.h"
#include "watch/change_check.h"

namespace torumek::demo {

namespace {

// Files the program wrote that day carry a time of that day, as they would
// on the PC; copies already keep their sources' times.
bool retimeStoreFiles(const std::string& storeDir, LocalDate day, std::string& error) {
    // The fixed clock does not govern the host's file times, so new files carry the real time of
    // the run. Anything later than 23:59:59 of the day is set to 08:45:20; earlier times stay.
    const std::time_t endOfDay = localTime(day, 23, 59, 59);
    const std::time_t written = localTime(day, 8, 45, 20);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(storeDir, ec)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().string();
        if (hostMtime(path) > endOfDay && !setHostMtime(path, written)) {
            error = "cannot set the time of " + path;
            return false;
        }
    }
    // When the folder cannot be opened the loop has no entries, and the failure shows only in ec.
    if (ec) error = "cannot list " + storeDir + ": " + ec.message();
    return !ec;
}
}  // namespace

bool buildStoreOfDay(const std::string& root, LocalDate day, std::string& error) {
    HostFileSystem fs(driveTableForRoot(root));
    FixedClock clock(day);
    NoPrograms programs;
    Platform platform{fs, clock, programs};
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    const Bytes stamp = dateStamp(clock);

    for (int start = 0; start < 2; ++start) {
        // Each start gets fresh controls, so no screen state passes from the first to the second.
        HeadlessControls ui;
        runStartupBackups(platform);
        ChangeCheck(ui, platform, CheckMode::OnDemand);
    }

    const auto dates = readAllSix(fs, paths.dateFile());
    // All six lines must equal the stamp of this one day; a missing or unreadable date file fails
    // too.
    if (!dates || *dates != DateLines{stamp, stamp, stamp, stamp, stamp, stamp}) {
        error = "the change check did not leave six stamps " + stamp + " in DATE.DAT";
        return false;
    }
    for (const Bytes& name :
         {generationBackupName(WatchedKind::SystemIni, stamp), generationBackupName(WatchedKind::WinIni, stamp),
          stamp + ".LST", Bytes("NEW.LST"), Bytes("AUTOEXEC.BAT"), Bytes("CONFIG.SYS"), Bytes("REG.DAT")}) {
        if (!fs.canOpen(paths.store(name))) {
            error = "the store lacks " + name + " after two starts";
            return false;
        }
    }
    // Written before the retiming, so that it also gets a time of the day.
    if (writeLines(fs, paths.store("OPEN"), {sj("CHK")}) != FsStatus::Ok) {
        error = "cannot write the flag file OPEN";
        return false;
    }
    return retimeStoreFiles(root + "/WINDOWS/TORUMEK", day, error);
}

}  // namespace torumek::demo
