#include "backup/startup_backups.h"

#include "store/registry_names.h"
#include "store/store_paths.h"

namespace torumek {

namespace {

// A REG.DAT of more than one byte is compared by its time, as AUTOEXEC.BAT
// is, so an unchanged database is not copied at every start.
constexpr std::uint64_t kRegDatLengthTest = 1;

// Step 4 repeats after it rebuilt the store copy; a failure that keeps
// coming back must not hold up the start.
constexpr int kRegDatAttempts = 3;

bool ok(const FsError& s) { return s == FsStatus::Ok; }

void noteDatedCopy(RunResult& result, const Bytes& dated) {
    for (const Bytes& made : result.datedCopies)
        if (made == dated) return;
    result.datedCopies.push_back(dated);
}

// The live file becomes a dated copy and the new store copy. The dated copy
// is whole before the store copy moves on, and the store copy is replaced,
// never deleted first: a start that ends half-way leaves the old store copy,
// so the next start sees the change again.
bool keepNewVersion(FileSystem& fs, const Bytes& live, const Bytes& dated, const Bytes& storeCopy, RunResult& result) {
    FsError status = fs.copy(live, dated).error();
    if (!ok(status)) {
        result.failCopy("making the dated copy", live, dated, status);
        return false;
    }
    noteDatedCopy(result, dated);
    status = fs.copy(live, storeCopy).error();
    if (!ok(status)) {
        result.failCopy("replacing the store copy", live, storeCopy, status);
        return false;
    }
    return true;
}

// Failed: a time or length could not be read (usually: no store copy yet),
// which rebuilding the store copy mends. WriteFailed: a copy of a changed
// REG.DAT failed; rebuilding the store copy then would hide the change from
// every later start, so the step ends and the next start sees it again.
enum class RegDatResult { Done, Failed, WriteFailed };

// What step 4 watches: REG.DAT, or on a Wine prefix one of its registry
// files, each with its store copy and today's dated copy.
struct Database {
    Bytes live;
    Bytes storeCopy;
    Bytes dated;
    const char* name;  // for the command line's report
};

// A failure here is only final once the retries are used up, so it goes to
// `attempt`; the dated copy it made counts either way.
RegDatResult databaseOnce(FileSystem& fs, const Database& db, RunResult& result, RunResult& attempt) {
    auto length = fs.fileLength(db.live);
    if (!length) {
        attempt.fail(std::string("reading the length of ") + db.name, db.live, length.error());
        return RegDatResult::Failed;
    }
    if (*length > kRegDatLengthTest) {
        auto liveTime = fs.modificationText(db.live);
        auto storeTime = fs.modificationText(db.storeCopy);
        if (!liveTime || !storeTime) {
            attempt.fail(std::string("reading the time of ") + db.name, liveTime ? db.storeCopy : db.live,
                         liveTime ? storeTime.error() : liveTime.error());
            return RegDatResult::Failed;
        }
        if (*liveTime == *storeTime) return RegDatResult::Done;
    }
    const bool kept = keepNewVersion(fs, db.live, db.dated, db.storeCopy, attempt);
    for (const Bytes& dated : attempt.datedCopies) noteDatedCopy(result, dated);
    return kept ? RegDatResult::Done : RegDatResult::WriteFailed;
}

// Step 4 for one database: a failure rebuilds the store copy and tries
// again. False when the start-up backups end here.
bool backUpDatabase(FileSystem& fs, const Database& db, RunResult& result) {
    RunResult attempt;
    for (int attempt_no = 0; attempt_no < kRegDatAttempts; ++attempt_no) {
        attempt = RunResult();
        const RegDatResult once = databaseOnce(fs, db, result, attempt);
        if (once == RegDatResult::Done) return true;
        if (once == RegDatResult::WriteFailed) break;
        const FsError copied = fs.copy(db.live, db.storeCopy).error();
        if (!ok(copied)) {
            result.failCopy("making the store copy", db.live, db.storeCopy, copied);
            return false;
        }
    }
    if (attempt.failure) result.fail(attempt.failure->step, attempt.failure->path, attempt.failure->reason);
    return false;
}

// A drive without the file has nothing of its kind to keep; a FIFO, a
// folder or a file we may not read in its place must not pass for that.
bool liveDatabaseThere(FileSystem& fs, const Bytes& live, const char* name, RunResult& result) {
    if (fs.fileLength(live)) return true;
    FsError status = FsStatus::Ok;
    if (fs.openRead(live, &status) || status == FsStatus::NotFound) return status != FsStatus::NotFound;
    result.fail(std::string("reading ") + name, live, status);
    return false;
}

// A Wine prefix keeps its registry in three text files instead of REG.DAT;
// each is watched the way REG.DAT is.
bool backUpWineRegistry(FileSystem& fs, const StorePaths& paths, const Bytes& stamp, RunResult& result) {
    for (const RegistryFile& file : kRegistryFiles) {
        const std::optional<Bytes> live = liveRegistryPath(fs, file);
        if (!live || !liveDatabaseThere(fs, *live, file.liveName, result)) {
            if (result.failure) return false;
            continue;
        }
        const Database db{*live, paths.store(file.storeCopy), paths.store(registryDatedCopyName(file, stamp)),
                          file.liveName};
        if (!backUpDatabase(fs, db, result)) return false;
    }
    return true;
}

// Steps 1 and 2: the store copy of AUTOEXEC.BAT or CONFIG.SYS.
enum class StoreCopyState { There, Made, Missing, Unreadable };

// A store copy that is there but cannot be read is not replaced by the live
// file, which would hide the change it may hold from every start. It ends
// only its own step and its own comparison: the other files are still kept.
StoreCopyState firstStoreCopy(FileSystem& fs, const Bytes& live, const Bytes& storeCopy, RunResult& result) {
    FsError there = FsStatus::Ok;
    if (fs.openRead(storeCopy, &there)) return StoreCopyState::There;
    if (there != FsStatus::NotFound) {
        result.fail("reading the store copy", storeCopy, there);
        return StoreCopyState::Unreadable;
    }
    const FsError copied = fs.copy(live, storeCopy).error();
    if (ok(copied)) return StoreCopyState::Made;
    if (copied != FsStatus::NotFound) result.failCopy("making the store copy", live, storeCopy, copied);
    return StoreCopyState::Missing;
}

// A time or length of AUTOEXEC.BAT or CONFIG.SYS, live or stored: a file
// that is not there ends the file's steps quietly, any other error is the
// run's failure.
template <typename T>
bool readable(const Result<T>& value, const char* step, const Bytes& path, RunResult& result) {
    if (value) return true;
    if (value.error() != FsStatus::NotFound) result.fail(step, path, value.error());
    return false;
}

}  // namespace

RunResult runStartupBackups(Platform& platform) {
    FileSystem& fs = platform.fs;
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    const Bytes stamp = dateStamp(platform.clock);
    RunResult result;

    // 1, 2: first start: store copies of the two DOS files. A live file that
    // is not there is how such a drive looks, not a failure.
    const Bytes autoexecCopy = paths.store("AUTOEXEC.BAT");
    const Bytes configCopy = paths.store("CONFIG.SYS");
    const StoreCopyState autoexec = firstStoreCopy(fs, paths.liveAutoexec(), autoexecCopy, result);
    // A made store copy of CONFIG.SYS waits for the next start; a live one
    // that is not there (a Wine prefix has none) must not keep REG.DAT from
    // being watched.
    const StoreCopyState config = firstStoreCopy(fs, paths.liveConfigSys(), configCopy, result);
    if (config == StoreCopyState::Made) return result;

    // 3, 4: REG.DAT. A Wine prefix has none, and its registry files take
    // its place; the DOS files are still watched after them.
    const bool winePrefix = fs.winePrefixDrive().has_value();
    if (winePrefix && !backUpWineRegistry(fs, paths, stamp, result)) return result;
    if (liveDatabaseThere(fs, paths.liveRegDat(), "REG.DAT", result)) {
        const Database regDat{paths.liveRegDat(), paths.store("REG.DAT"), paths.store(stamp + ".reg"), "REG.DAT"};
        if (!backUpDatabase(fs, regDat, result)) return result;
    } else if (result.failure || !winePrefix) {
        return result;
    }

    // 5: AUTOEXEC.BAT by its time. A drive that never had one goes on to
    // CONFIG.SYS; a live one that is gone while its copy is there ends here.
    if (autoexec != StoreCopyState::Unreadable && autoexec != StoreCopyState::Missing) {
        auto liveTime = fs.modificationText(paths.liveAutoexec());
        auto copyTime = fs.modificationText(autoexecCopy);
        if (!readable(liveTime, "reading the time of AUTOEXEC.BAT", paths.liveAutoexec(), result) ||
            !readable(copyTime, "reading the time of AUTOEXEC.BAT", autoexecCopy, result))
            return result;
        if (*liveTime != *copyTime &&
            !keepNewVersion(fs, paths.liveAutoexec(), paths.store(stamp + ".AUT"), autoexecCopy, result))
            return result;
    }

    // 6: CONFIG.SYS by its length only.
    if (config == StoreCopyState::Unreadable) return result;
    auto liveLength = fs.fileLength(paths.liveConfigSys());
    auto copyLength = fs.fileLength(configCopy);
    if (!readable(liveLength, "reading the length of CONFIG.SYS", paths.liveConfigSys(), result) ||
        !readable(copyLength, "reading the length of CONFIG.SYS", configCopy, result) || *liveLength == *copyLength)
        return result;
    (void)keepNewVersion(fs, paths.liveConfigSys(), paths.store(stamp + ".CON"), configCopy, result);
    return result;
}

}  // namespace torumek
