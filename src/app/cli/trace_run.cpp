#include "app/cli/trace_run.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "app/cli/exit_status.h"
#include "app/cli/json_report.h"
#include "app/cli/locale_text.h"
#include "app/cli/registry_entries.h"
#include "app/cli/trace_report.h"
#include "app/cli/wineserver_wait.h"
#include "app/shell/drive_choice.h"
#include "app/shell/store_guard.h"
#include "app/shell/store_setup.h"
#include "platform/durable_write.h"
#include "platform/host_file_system.h"
#include "platform/no_programs.h"
#include "platform/store_lock.h"
#include "platform/time_text.h"
#include "platform/wine_prefix.h"
#include "store/registry_names.h"
#include "store/store_paths.h"
#include "store/trace_names.h"
#include "watch/registry_ignore.h"
#include "watch/registry_undo.h"
#include "watch/snapshot_compare.h"

namespace torumek {

namespace {

// Far beyond any registry Wine writes, as the registry check allows.
constexpr std::uint64_t kMaxRegistryBytes = std::uint64_t{1} << 30;

class Trace {
public:
    Trace(const CommandLineOptions& options, const LocaleText& text) : options_(options), text_(text) {}

    int run() {
        const auto drives = driveTableFor(options_);
        if (!drives) return cannotStart(drives.error());
        json_.drive = drives->roots.at(drives->currentDrive);
        json_.winePrefix = watchedWinePrefix(*json_.drive);
        const std::optional<std::string> program = findCommand(options_.command.front());
        if (!program)
            return cannotStart({"torumek: " + options_.command.front() + ": command not found", "finding the command",
                                options_.command.front()});

        HostFileSystem fs(*drives);
        report_.command = options_.command;
        report_.root = drives->roots.at(drives->currentDrive);
        report_.winePrefix = watchedWinePrefix(report_.root);
        report_.wholeDrive = options_.wholeDrive.value_or(report_.winePrefix.has_value());
        const std::optional<HostPath> storeDir = storeHostPath(*drives);
        if (!storeDir) return cannotStart({storeWithoutFolderText(*drives), "finding the store", report_.root});
        const std::string& store = storeDir->str();
        const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
        const Bytes dosWindows = Bytes(1, drives->currentDrive) + ":\\WINDOWS";
        const std::string windowsDir = fs.hostPath(dosWindows).value_or(HostPath(report_.root + "/WINDOWS")).str();

        SnapshotScope scope{report_.root, report_.wholeDrive, {store}, {}};
        if (!report_.wholeDrive) {
            for (const Bytes& dos : {dosWindows, dosWindows + "\\SYSTEM"}) {
                const std::string host = fs.hostPath(dos).value_or(HostPath("")).str();
                if (host.size() > report_.root.size() && host.compare(0, report_.root.size(), report_.root) == 0)
                    scope.folders.push_back(host.substr(report_.root.size() + 1));
            }
        }

        if (!waitForWine())
            return endedEarly("waiting for the wineserver", report_.winePrefix.value_or(""),
                              "it did not end within " + std::to_string(kWineserverWait.count()) + " s");
        Result<SnapshotFile> before = SnapshotFile::create(store, kTemporaryPrefix);
        if (!before) return endedEarly("making the snapshot file", store, fsStatusText(before.error()));
        SnapshotFailure failure;
        if (!takeSnapshot(
                scope, [&](const SnapshotEntry& e) { return before->append(e); }, failure) &&
            failure.path.empty())
            failure = {store, std::strerror(before->error())};
        if (!failure.path.empty()) return endedEarly("taking the first snapshot", failure.path, failure.reason);
        if (!before->finishWriting())
            return endedEarly("writing the snapshot file", store, std::strerror(before->error()));
        const IniFiles iniBefore = readIniFiles(windowsDir);
        std::map<const RegistryFile*, std::optional<std::string>> registryBefore;
        if (report_.winePrefix)
            for (const RegistryFile& file : kRegistryFiles) {
                const Bytes live = *liveRegistryPath(fs, file);
                Result<std::string> read = fs.readBytes(live, kMaxRegistryBytes);
                if (read) {
                    registryBefore[&file] = std::move(*read);
                    continue;
                }
                // Missing (or too big to compare) is no file to compare; a read error ends the run.
                if (read.status() != FsStatus::NotFound && read.status() != FsStatus::TooBig)
                    return endedEarly("reading the registry file", fs.hostPath(live).value_or(HostPath("")).str(),
                                      fsStatusText(read.error()));
                registryBefore[&file] = std::nullopt;
            }

        std::map<std::string, std::string> env;
        if (report_.winePrefix) env["WINEPREFIX"] = *report_.winePrefix;
        (void)std::fflush(stdout);
        report_.end = runCommand(*program, options_.command, env);
        if (report_.end.kind == CommandEnd::Kind::NotStarted)
            return cannotStart(
                {"torumek: cannot run " + *program + ": " + report_.end.error, "running the command", *program});

        if (!waitForWine())
            return endedEarly("waiting for the wineserver", report_.winePrefix.value_or(""),
                              "it did not end within " + std::to_string(kWineserverWait.count()) + " s");
        const bool compared = compareWithSnapshot(
            *before, scope, [&](const SnapshotDifference& d) { addFileChange(d); }, failure);
        if (!compared)
            return endedEarly(failure.path.empty() ? "reading the snapshot file" : "taking the second snapshot",
                              failure.path.empty() ? store : failure.path, failure.reason);
        report_.ini = compareIniFiles(iniBefore, readIniFiles(windowsDir), windowsDir, dateStamp(clock_));
        Result<std::vector<RegistryIgnoreRule>> rules = registryIgnoreRules(fs, paths.store(kRegistryIgnoreFile));
        if (!rules)
            return endedEarly("reading the registry ignore list",
                              fs.hostPath(paths.store(kRegistryIgnoreFile)).value_or(HostPath("")).str(),
                              fsStatusText(rules.error()));
        TraceRegistryComparison registry(std::move(*rules));
        for (const auto& [file, text] : registryBefore) {
            const Bytes live = *liveRegistryPath(fs, *file);
            FsError status = FsStatus::Ok;
            std::unique_ptr<LineReader> now = fs.openRead(live, &status);
            if (!now && status != FsStatus::NotFound)
                return endedEarly("reading the registry file", fs.hostPath(live).value_or(HostPath("")).str(),
                                  fsStatusText(status));
            if (!text && !now) continue;
            registry.compare(
                text.value_or(std::string()), [&](std::string& line) { return now && now->next(line); }, *file);
            if (now && now->failed())
                return endedEarly("reading the registry file", fs.hostPath(live).value_or(HostPath("")).str(),
                                  now->failure().error != 0 ? fsStatusText(now->failure()) : "read error");
        }
        report_.registry = registry.lines();
        report_.registryUndo = registry.undoLines();
        report_.registryNotUndone = registry.notUndoneLines();
        for (const TraceRegistryComparison::LeftOut& l : registry.leftOut())
            report_.registryLeftOut.push_back({l.count, l.rule.text, l.rule.shipped});
        report_.ignoreList =
            fs.hostPath(paths.store(kRegistryIgnoreFile)).value_or(HostPath(kRegistryIgnoreFile)).str();

        NoPrograms programs;
        Platform platform{fs, clock_, programs};
        if (const int status = writeReportFile(platform, paths)) return status;
        const int status = report_.changed() ? kExitChanged : kExitNoChange;
        if (options_.json)
            (void)std::fputs(traceJson(json_, report_, status).c_str(), stdout);
        else if (!(options_.quiet && status == kExitNoChange))
            (void)std::fputs(traceReportText(report_, text_).c_str(), stdout);
        (void)std::fflush(stdout);
        return status;
    }

private:
    int writeReportFile(Platform& platform, const StorePaths& paths) {
        const StoreLock lock = lockStore(platform);
        if (lock.state() == StoreLock::State::Busy)
            return endedEarly("waiting for the store",
                              platform.fs.hostPath(paths.storeDir()).value_or(HostPath("")).str(),
                              "held by another run (process " + std::to_string(lock.holder()) + ") for " +
                                  std::to_string(kStoreLockWait.count()) + " s");
        const Bytes stamp = dateStamp(clock_);
        // A day's slot is free while it holds neither file; the last one is taken again.
        int slot = kTraceFilesPerDay - 1;
        for (int n = 0; n < kTraceFilesPerDay; ++n) {
            if (platform.fs.canOpen(paths.store(traceFileName(stamp, n))) ||
                platform.fs.canOpen(paths.store(traceUndoFileName(stamp, n))))
                continue;
            slot = n;
            break;
        }
        const Bytes path = paths.store(traceFileName(stamp, slot));
        const FsError written = writeLines(platform.fs, path, traceReportLines(report_));
        if (written != FsStatus::Ok)
            return endedEarly("writing the trace file", platform.fs.hostPath(path).value_or(HostPath("")).str(),
                              fsStatusText(written));
        if (const auto host = platform.fs.hostPath(path)) report_.reportFile = host->str();

        const Bytes undo = paths.store(traceUndoFileName(stamp, slot));
        if (report_.registryUndo.empty()) {
            // The slot taken again must not keep an undo file of an earlier trace.
            const FsError removed = platform.fs.remove(undo);
            if (removed != FsStatus::Ok && removed != FsStatus::NotFound)
                return endedEarly("removing an earlier trace's undo file",
                                  platform.fs.hostPath(undo).value_or(HostPath("")).str(), fsStatusText(removed));
            return 0;
        }
        FsError status = FsStatus::Ok;
        std::unique_ptr<LineWriter> out = platform.fs.openWrite(undo, &status);
        if (out) status = out->writeBytes(utf16leFile(report_.registryUndo)) ? out->commit() : out->failure();
        if (status != FsStatus::Ok)
            return endedEarly("writing the registry undo file", platform.fs.hostPath(undo).value_or(HostPath("")).str(),
                              fsStatusText(status));
        if (const auto host = platform.fs.hostPath(undo)) report_.undoFile = host->str();
        report_.undoDosPath = undo;
        return 0;
    }

    void addFileChange(const SnapshotDifference& d) {
        if (!d.before && !d.after) return;
        TraceReport::FileChange f;
        f.kind = !d.before  ? TraceReport::FileChange::Kind::Added
                 : !d.after ? TraceReport::FileChange::Kind::Deleted
                            : TraceReport::FileChange::Kind::Changed;
        f.hostPath = report_.root + "/" + (d.after ? d.after->path : d.before->path);
        if (d.before) f.before = *d.before;
        if (d.after) f.after = *d.after;
        f.change = d.change;
        report_.files.push_back(std::move(f));
    }

    bool waitForWine() {
        if (!report_.winePrefix) return true;
        const WineserverWait waited = waitForWineserver(*report_.winePrefix, kWineserverWait, [&] {
            (void)std::fprintf(stderr, "%s\n",
                               text_
                                   .fromUtf8("torumek: waiting for the wineserver of " + *report_.winePrefix +
                                             " to end (at most " + std::to_string(kWineserverWait.count()) + " s)")
                                   .c_str());
        });
        return waited != WineserverWait::TimedOut;
    }

    int cannotStart(const ErrorLine& error) {
        if (options_.json)
            (void)std::fputs(failureJson(json_, kExitCannotStart, error.step, error.path, error.line).c_str(), stdout);
        (void)std::fflush(stdout);
        (void)std::fprintf(stderr, "%s\n", text_.fromUtf8(error.line).c_str());
        return kExitCannotStart;
    }

    int endedEarly(const std::string& step, const std::string& hostPath, const std::string& reason) {
        std::string line = "torumek: " + step;
        if (!hostPath.empty()) line += ": " + hostPath;
        if (!reason.empty()) line += ": " + reason;
        if (options_.json)
            (void)std::fputs(failureJson(json_, kExitEndedEarly, step, hostPath, reason).c_str(), stdout);
        (void)std::fflush(stdout);
        (void)std::fprintf(stderr, "%s\n", text_.fromUtf8(line).c_str());
        return kExitEndedEarly;
    }

    const CommandLineOptions& options_;
    const LocaleText& text_;
    SystemClock clock_;
    TraceReport report_;
    JsonRun json_{"trace", {}, {}, isoTimeNow()};
};

}  // namespace

int runTrace(const CommandLineOptions& options) {
    const LocaleText text = LocaleText::fromEnvironment();
    return Trace(options, text).run();
}

}  // namespace torumek
