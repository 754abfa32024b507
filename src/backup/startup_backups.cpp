#include "backup/startup_backups.h"

#include "store/store_paths.h"

namespace torumek {

namespace {

// A REG.DAT of more than one byte is compared by its time, as AUTOEXEC.BAT
// is, so an unchanged database is not copied at every start.
constexpr std::uint64_t kRegDatLengthTest = 1;

// Step 4 repeats after it rebuilt the store copy; a failure that keeps
// coming back must not hold up the start.
constexpr int kRegDatAttempts = 3;

bool ok(FsStatus s) { return s == FsStatus::Ok; }

// The live file becomes a dated copy and the new store copy.
bool keepNewVersion(FileSystem& fs, const Bytes& live, const Bytes& dated, const Bytes& storeCopy) {
    return ok(fs.copy(live, dated)) && ok(fs.remove(storeCopy)) && ok(fs.copy(live, storeCopy));
}

enum class RegDatResult { Done, Failed };

RegDatResult regDatOnce(FileSystem& fs, const StorePaths& paths, const Bytes& stamp) {
    const Bytes live = paths.liveRegDat();
    const Bytes storeCopy = paths.store("REG.DAT");
    auto length = fs.fileLength(live);
    if (!length) return RegDatResult::Failed;
    if (*length > kRegDatLengthTest) {
        auto liveTime = fs.modificationText(live);
        auto storeTime = fs.modificationText(storeCopy);
        if (!liveTime || !storeTime) return RegDatResult::Failed;
        if (*liveTime == *storeTime) return RegDatResult::Done;
    }
    return keepNewVersion(fs, live, paths.store(stamp + ".reg"), storeCopy) ? RegDatResult::Done
                                                                             : RegDatResult::Failed;
}

}  // namespace

void runStartupBackups(Platform& platform) {
    FileSystem& fs = platform.fs;
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    const Bytes stamp = dateStamp(platform.clock);

    // 1, 2: first start: store copies of the two DOS files.
    const Bytes autoexecCopy = paths.store("AUTOEXEC.BAT");
    const Bytes configCopy = paths.store("CONFIG.SYS");
    if (!fs.canOpen(autoexecCopy)) (void)fs.copy(paths.liveAutoexec(), autoexecCopy);
    if (!fs.canOpen(configCopy)) {
        // A made store copy waits for the next start; a live CONFIG.SYS that
        // is not there (a Wine prefix has none) must not keep REG.DAT from
        // being watched.
        if (ok(fs.copy(paths.liveConfigSys(), configCopy))) return;
    }

    // 3: no REG.DAT, nothing more this time.
    if (!fs.fileLength(paths.liveRegDat())) return;

    // 4: REG.DAT; a failure rebuilds the store copy and tries again.
    bool regDatDone = false;
    for (int attempt = 0; attempt < kRegDatAttempts && !regDatDone; ++attempt) {
        if (regDatOnce(fs, paths, stamp) == RegDatResult::Done) {
            regDatDone = true;
        } else if (!ok(fs.copy(paths.liveRegDat(), paths.store("REG.DAT")))) {
            return;
        }
    }
    if (!regDatDone) return;

    // 5: AUTOEXEC.BAT by its time.
    auto liveTime = fs.modificationText(paths.liveAutoexec());
    auto copyTime = fs.modificationText(autoexecCopy);
    if (!liveTime || !copyTime) return;
    if (*liveTime != *copyTime && !keepNewVersion(fs, paths.liveAutoexec(), paths.store(stamp + ".AUT"), autoexecCopy))
        return;

    // 6: CONFIG.SYS by its length only.
    auto liveLength = fs.fileLength(paths.liveConfigSys());
    auto copyLength = fs.fileLength(configCopy);
    if (!liveLength || !copyLength || *liveLength == *copyLength) return;
    (void)keepNewVersion(fs, paths.liveConfigSys(), paths.store(stamp + ".CON"), configCopy);
}

}  // namespace torumek
