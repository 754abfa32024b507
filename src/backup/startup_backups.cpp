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

// Copies and notes a failure to write the store; a live file that is not
// there is the rules' business, not an error of the run.
class Copier {
public:
    explicit Copier(FileSystem& fs) : fs_(fs) {}

    bool copy(const Bytes& from, const Bytes& to) {
        const FsStatus s = fs_.copy(from, to);
        if (s != FsStatus::Ok && s != FsStatus::NotFound && !failure)
            failure = failureAt(fs_, "copy " + fs_.hostPath(from).value_or(from) + " to", to, s);
        return ok(s);
    }

    // The live file becomes a dated copy and the new store copy. The dated
    // copy is whole before the store copy moves on, and the store copy is
    // replaced, never deleted first: a run that ends half-way leaves the
    // old store copy, so the next start sees the change again.
    bool keepNewVersion(const Bytes& live, const Bytes& dated, const Bytes& storeCopy) {
        return copy(live, dated) && copy(live, storeCopy);
    }

    std::optional<RunFailure> failure;

private:
    FileSystem& fs_;
};

// Failed: the store copy's time could not be read (usually no store copy),
// which the rebuild of the store copy mends. WriteFailed: a copy of a
// changed REG.DAT failed; rebuilding the store copy then would lose the
// change, so the step ends and the next start sees it again.
enum class RegDatResult { Done, Failed, WriteFailed };

RegDatResult regDatOnce(FileSystem& fs, Copier& copier, const StorePaths& paths, const Bytes& stamp) {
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
    return copier.keepNewVersion(live, paths.store(stamp + ".reg"), storeCopy) ? RegDatResult::Done
                                                                                : RegDatResult::WriteFailed;
}

}  // namespace

RunResult runStartupBackups(Platform& platform) {
    FileSystem& fs = platform.fs;
    Copier copier(fs);
    const auto done = [&] { return RunResult{copier.failure}; };
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    const Bytes stamp = dateStamp(platform.clock);

    // 1, 2: first start: store copies of the two DOS files.
    const Bytes autoexecCopy = paths.store("AUTOEXEC.BAT");
    const Bytes configCopy = paths.store("CONFIG.SYS");
    if (!fs.canOpen(autoexecCopy)) (void)copier.copy(paths.liveAutoexec(), autoexecCopy);
    if (!fs.canOpen(configCopy)) {
        // A made store copy waits for the next start; a live CONFIG.SYS that
        // is not there (a Wine prefix has none) must not keep REG.DAT from
        // being watched.
        if (copier.copy(paths.liveConfigSys(), configCopy)) return done();
    }

    // 3: no REG.DAT, nothing more this time.
    if (!fs.fileLength(paths.liveRegDat())) return done();

    // 4: REG.DAT; a failure rebuilds the store copy and tries again.
    bool regDatDone = false;
    for (int attempt = 0; attempt < kRegDatAttempts && !regDatDone; ++attempt) {
        const RegDatResult result = regDatOnce(fs, copier, paths, stamp);
        if (result == RegDatResult::Done) {
            regDatDone = true;
        } else if (result == RegDatResult::WriteFailed) {
            return done();
        } else if (!copier.copy(paths.liveRegDat(), paths.store("REG.DAT"))) {
            return done();
        }
    }
    if (!regDatDone) return done();

    // 5: AUTOEXEC.BAT by its time.
    auto liveTime = fs.modificationText(paths.liveAutoexec());
    auto copyTime = fs.modificationText(autoexecCopy);
    if (!liveTime || !copyTime) return done();
    if (*liveTime != *copyTime && !copier.keepNewVersion(paths.liveAutoexec(), paths.store(stamp + ".AUT"), autoexecCopy))
        return done();

    // 6: CONFIG.SYS by its length only.
    auto liveLength = fs.fileLength(paths.liveConfigSys());
    auto copyLength = fs.fileLength(configCopy);
    if (!liveLength || !copyLength || *liveLength == *copyLength) return done();
    (void)copier.keepNewVersion(paths.liveConfigSys(), paths.store(stamp + ".CON"), configCopy);
    return done();
}

}  // namespace torumek
