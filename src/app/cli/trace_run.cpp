/*
 * Runs a command and reports what it changed in files, INI files and the registry of a drive. The
 * state before is taken first, then the command runs, then the state after is compared and the
 * findings gather in one TraceReport, which is written to the store and printed. A failure before
 * the command runs ends the trace with an error alone; after it, a failure becomes a "not done"
 * entry and the rest of the report still comes out. Where a Wine prefix is traced, the wineserver
 * is waited for before each reading of the registry.
 */
#include "app/cli/trace_run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "app/cli/exit_status.h"
#include "app/cli/json_report.h"
#include "app/cli/locale_text.h"
#include "app/cli/trace_ini_copies.h"
#include "app/cli/trace_report.h"
#include "app/cli/wineserver_wait.h"
#include "app/shell/drive_choice.h"
#include "app/shell/step_words.h"
#include "app/shell/store_guard.h"
#include "app/shell/store_setup.h"
#include "platform/child_process.h"
#include "platform/durable_write.h"
#include "platform/host_file_system.h"
#include "platform/login_environment.h"
#include "platform/message_catalogue.h"
#include "platform/no_programs.h"
#include "platform/store_lock.h"
#include "platform/time_text.h"
#include "platform/wine_prefix.h"
#include "registry/registry_undo_file.h"
#include "store/registry_names.h"
#include "store/store_paths.h"
#include "store/trace_names.h"
#include "watch/trace/snapshot_compare.h"
#include "watch/trace/trace_registry.h"
#include "watch/trace/trace_snapshot.h"

namespace torumek {

namespace {

// Good for one run: report_ and json_ gather as run() goes and are not reset. The object holds
// references to the options, the locale text and the output, which must outlive it.
class Trace {
public:
    Trace(const CommandLineOptions& options, const LocaleText& text, ReportOutput& out)
        : options_(options), text_(text), out_(out) {}

    // The order of steps carries the result: what is read before runCommand is the base for what
    // is read after it, and the store files come last because they record the findings. The return
    // value is the process's exit status.
    int run() {
        // Root that takes the drive owner's identity starts COMMAND as a login of that user would.
        const bool startedAsRoot = runningAsRoot();
        const auto drives = driveTableFor(options_);
        if (!drives) return cannotStart(drives.error());
        // Filled in before the first steps that can fail on the drive, so that a failure document
        // already names the drive and the prefix.
        json_.drive = drives->roots.at(drives->currentDrive).str();
        json_.winePrefix = watchedWinePrefix(*json_.drive);
        // True only if the identity changed between the two runningAsRoot calls, that is, while
        // the drive table was made. A process still running as root afterwards uses its own
        // environment.
        asOwner_ = startedAsRoot && !runningAsRoot();
        if (asOwner_) {
            searchPath_ = kLoginPath;
        } else if (const char* path = std::getenv("PATH")) {
            searchPath_ = path;
        }
        // Looked up before the snapshots, so that a mistyped name ends the run at once. The
        // command must have at least one element, as front() needs one.
        const std::optional<std::string> program = findCommand(options_.command.front(), searchPath_);
        if (!program)
            return cannotStart({filled(tr("torumek: %s: command not found"), {options_.command.front()}),
                                "finding the command", options_.command.front()});

        HostFileSystem fs(*drives);
        report_.command = options_.command;
        report_.root = drives->roots.at(drives->currentDrive).str();
        report_.winePrefix = watchedWinePrefix(report_.root);
        // Without an explicit option, a drive that belongs to a Wine prefix is traced whole and
        // another one by its watched folders.
        report_.wholeDrive = options_.wholeDrive.value_or(report_.winePrefix.has_value());
        const std::optional<HostPath> storeDir = storeHostPath(*drives);
        if (!storeDir) return cannotStart({storeWithoutFolderText(*drives), "finding the store", report_.root});
        const std::string& store = storeDir->str();
        const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
        // For current drive 'C' this gives "C:\WINDOWS".
        const Bytes dosWindows = Bytes(1, drives->currentDrive) + ":\\WINDOWS";
        const std::string windowsDir = fs.hostPath(dosWindows).value_or(HostPath(report_.root + "/WINDOWS")).str();

        SnapshotScope scope{report_.root, report_.wholeDrive, {store}, {}};
        if (!report_.wholeDrive) {
            for (const Bytes& dos : {dosWindows, dosWindows + "\\SYSTEM"}) {
                const std::string host = fs.hostPath(dos).value_or(HostPath("")).str();
                // Folders are given relative to the root: with root "/mnt/c" (6 characters),
                // "/mnt/c/windows" is cut from position 7 to "windows". A DOS path without a host
                // path gives "", which is too short and drops out.
                if (host.size() > report_.root.size() && host.compare(0, report_.root.size(), report_.root) == 0)
                    scope.folders.push_back(host.substr(report_.root.size() + 1));
            }
        }

        // The wineserver holds the registry in memory and saves it when it ends, so files read
        // while it runs could lack earlier changes, and those would then be put down to this
        // command.
        if (const std::optional<std::string> why = waitForWine())
            return endedEarly("waiting for the wineserver", report_.winePrefix.value_or(""), *why);
        Result<SnapshotFile, TraceStepFault> before = takeFirstSnapshot(fs, scope, store);
        if (!before) return endedEarly(before.error().step, before.error().path, before.error().reason);
        const IniFiles iniBefore = readIniFiles(fs, dosWindows);
        RegistryTexts registryBefore;
        // Without a prefix registryBefore stays empty.
        if (report_.winePrefix) {
            Result<RegistryTexts, TraceStepFault> read = readRegistryTexts(fs);
            if (!read) return endedEarly(read.error().step, read.error().path, read.error().reason);
            registryBefore = std::move(*read);
        }

        std::map<std::string, std::string> set;
        if (report_.winePrefix) set["WINEPREFIX"] = *report_.winePrefix;
        // A document on standard output stays one whatever COMMAND prints.
        report_.end = runCommand(*program, options_.command, ChildSetup{environment(set), asOwner_, options_.json});
        if (report_.end.kind == CommandEnd::Kind::NotStarted)
            return cannotStart({filled(tr("torumek: cannot run %s: %s"), {*program, report_.end.error}),
                                "running the command", *program});

        // From here on COMMAND has run: whatever fails, the report still says what was found.
        const std::optional<std::string> wineRuns = waitForWine();
        // A reason comes back only when a prefix is set, so winePrefix can be dereferenced here.
        if (wineRuns)
            notDone("waiting for the wineserver", *report_.winePrefix, *wineRuns, "the registry is not compared");
        // Each difference goes into report_ as it is found, so those found before a fault stay in
        // the report beside the fault's own entry.
        if (std::optional<TraceStepFault> f = compareSecondSnapshot(
                fs, *before, scope, store, [&](const SnapshotDifference& d) { addFileChange(d); }))
            notDone(std::move(f->step), std::move(f->path), std::move(f->reason), std::move(f->lacking));
        const IniFiles iniAfter = readIniFiles(fs, dosWindows);
        report_.ini = compareIniFiles(iniBefore, iniAfter, windowsDir, dateStamp(clock_));
        // While the wineserver still runs, the registry files may not hold what the command
        // changed; comparing them could report "no change" wrongly.
        if (!wineRuns) compareRegistry(fs, paths, registryBefore);

        NoPrograms programs;
        Platform platform{fs, clock_, programs};
        writeStoreFiles(platform, paths, iniBefore, iniAfter);
        return report();
    }

private:
    // Each registry file against its text before; one that cannot be read is left out, the others stand.
    void compareRegistry(FileSystem& fs, const StorePaths& paths, const RegistryTexts& before) {
        std::vector<TraceStepFault> faults;
        std::optional<TraceRegistryChanges> found =
            compareTraceRegistry(fs, paths.store(kRegistryIgnoreFile), before, faults);
        // Faults are passed on before the result is tested, so that they reach the report even
        // when there is no comparison at all.
        for (TraceStepFault& f : faults)
            notDone(std::move(f.step), std::move(f.path), std::move(f.reason), std::move(f.lacking));
        if (!found) return;
        report_.registry = std::move(found->lines);
        report_.registryUndo = std::move(found->undo);
        report_.registryNotUndone = std::move(found->notUndone);
        for (const RegistryComparison::LeftOut& l : found->leftOut)
            report_.registryLeftOut.push_back({l.count, l.rule.text, l.rule.shipped});
        report_.ignoreList = std::move(found->ignoreList);
    }

    // The undo file first, so that no report names one that is not there; then the trace file, which says
    // what could not be done before it.
    void writeStoreFiles(Platform& platform, const StorePaths& paths, const IniFiles& iniBefore,
                         const IniFiles& iniAfter) {
        auto hostOf = [&](const Bytes& dos) { return platform.fs.hostPath(dos).value_or(HostPath("")).str(); };
        const char* const unwritten = "no trace file or undo file is written";
        // Held until this method returns, so that choosing a slot and writing its files happen
        // under one lock and two runs cannot take the same slot.
        const StoreLock lock = lockStore(platform);
        // When the store is busy or the lock refused, nothing is written, but run() still goes on
        // to print the report with this entry in it.
        if (lock.state() == StoreLock::State::Busy) {
            notDone("waiting for the store", hostOf(paths.storeDir()),
                    "held by another run (process " + std::to_string(lock.holder()) + ") for " +
                        std::to_string(kStoreLockWait.count()) + " s",
                    unwritten);
            return;
        }
        if (lock.state() == StoreLock::State::Refused) {
            notDone("taking the store lock", hostOf(storeLockPath(platform)), lock.problem(), unwritten);
            return;
        }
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
        const Bytes undo = paths.store(traceUndoFileName(stamp, slot));
        if (report_.registryUndo.empty()) {
            // The slot taken again must not keep an undo file of an earlier trace.
            const FsError removed = platform.fs.remove(undo).error();
            // NotFound is the usual case, a fresh slot with nothing to remove.
            if (removed != FsStatus::Ok && removed != FsStatus::NotFound)
                notDone("removing an earlier trace's undo file", hostOf(undo), fsStatusText(removed),
                        "it is not this trace's");
        } else {
            const FsError status = writeRegistryUndoFile(platform.fs, undo, report_.registryUndo).error();
            if (status == FsStatus::Ok) {
                // Set only after a successful write; the printed report offers the undo command on
                // the strength of it.
                report_.undoFile = hostOf(undo);
                report_.undoDosPath = undo;
            } else {
                notDone("writing the registry undo file", hostOf(undo), fsStatusText(status),
                        "no undo file puts the registry back");
            }
        }
        const Bytes path = paths.store(traceFileName(stamp, slot));
        // Before the trace file is written, so that copies which failed are listed in it.
        for (const IniCopyFailure& f :
             keepIniCopies(platform.fs, paths, traceFileName(stamp, slot), report_.ini, iniBefore, iniAfter))
            notDone(f.step, f.hostPath, f.reason, "the window cannot put that INI file back");
        // The lines are made at this moment: a failure of this very write can no longer be in the
        // file and shows only in the printed report.
        const FsError written = writeLines(platform.fs, path, traceReportLines(report_)).error();
        if (written == FsStatus::Ok)
            report_.reportFile = hostOf(path);
        else
            notDone("writing the trace file", hostOf(path), fsStatusText(written), "the store keeps no report of it");
    }

    int report() {
        // A step not done outweighs changes found: a run with both returns kExitEndedEarly, so a
        // caller can tell that the findings may be incomplete.
        const int status = !report_.notDone.empty() ? kExitEndedEarly
                           : report_.changed()      ? kExitChanged
                                                    : kExitNoChange;
        if (report_.reportFile) out_.keptIn(*report_.reportFile);
        if (options_.json)
            out_.write(traceJson(json_, report_, status));
        else if (!(options_.quiet && status == kExitNoChange))
            out_.write(traceReportText(report_, text_));
        if (!report_.notDone.empty()) {
            // Standard error gets one line for the first entry; the report lists the others.
            const TraceReport::NotDone& first = report_.notDone.front();
            (void)std::fprintf(stderr, "%s\n", text_.fromUtf8(errorLine(first.step, first.path, first.reason)).c_str());
        }
        return status;
    }

    void notDone(std::string step, std::string path, std::string reason, std::string lacking) {
        report_.notDone.push_back({std::move(step), std::move(path), std::move(reason), std::move(lacking)});
    }

    void addFileChange(const SnapshotDifference& d) {
        // A difference with neither side has no path to report.
        if (!d.before && !d.after) return;
        TraceReport::FileChange f;
        f.kind = !d.before  ? TraceReport::FileChange::Kind::Added
                 : !d.after ? TraceReport::FileChange::Kind::Deleted
                            : TraceReport::FileChange::Kind::Changed;
        // Snapshot paths are relative to the root. The newer entry gives the name, and a deleted
        // file has only the older one.
        f.hostPath = report_.root + "/" + (d.after ? d.after->path : d.before->path);
        if (d.before) f.before = *d.before;
        if (d.after) f.after = *d.after;
        f.change = d.change;
        report_.files.push_back(std::move(f));
    }

    // What COMMAND and wineserver -w are given: under the owner's identity a login's environment, else ours.
    std::vector<std::string> environment(const std::map<std::string, std::string>& set) const {
        return asOwner_ ? loginEnvironment(set) : environmentWith(set);
    }

    // Why the wait did not see the wineserver end; nullopt when it ended or no prefix is traced.
    std::optional<std::string> waitForWine() {
        if (!report_.winePrefix) return std::nullopt;
        // The callback's message goes to standard error, which leaves standard output to the
        // report or the JSON document.
        const WineserverWait waited =
            waitForWineserver(searchPath_, environment({{"WINEPREFIX", *report_.winePrefix}}), kWineserverWait, [&] {
                (void)std::fprintf(stderr, "%s\n",
                                   text_
                                       .fromUtf8(filled(tr("torumek: waiting for the wineserver of %s to end (at "
                                                           "most %s s)"),
                                                        {*report_.winePrefix, std::to_string(kWineserverWait.count())}))
                                       .c_str());
            });
        if (waited == WineserverWait::TimedOut)
            return "it did not end within " + std::to_string(kWineserverWait.count()) + " s";
        if (waited == WineserverWait::Failed) return std::string("wineserver -w could not be started");
        return std::nullopt;
    }

    // Empty parts are left out with their colon: a step and a reason without a path give "torumek:
    // step: reason".
    static std::string errorLine(const std::string& step, const std::string& hostPath, const std::string& reason) {
        std::string line = std::string("torumek: ") + shownStepWords(step);
        if (!hostPath.empty()) line += ": " + hostPath;
        if (!reason.empty()) line += ": " + reason;
        return line;
    }

    // For failures that keep the command from running at all. error.line is a finished sentence,
    // so it is printed as it stands, not built by errorLine.
    int cannotStart(const ErrorLine& error) {
        if (options_.json) out_.write(failureJson(json_, kExitCannotStart, error.step, error.path, error.line));
        (void)std::fprintf(stderr, "%s\n", text_.fromUtf8(error.line).c_str());
        return kExitCannotStart;
    }

    // Called only before the command has run; later failures go to notDone, because ending here
    // would lose what was found.
    int endedEarly(const std::string& step, const std::string& hostPath, const std::string& reason) {
        if (options_.json) out_.write(failureJson(json_, kExitEndedEarly, step, hostPath, reason));
        (void)std::fprintf(stderr, "%s\n", text_.fromUtf8(errorLine(step, hostPath, reason)).c_str());
        return kExitEndedEarly;
    }

    const CommandLineOptions& options_;
    const LocaleText& text_;
    ReportOutput& out_;
    SystemClock clock_;
    TraceReport report_;
    // The time is taken when the object is made, so it marks the start of the trace.
    JsonRun json_{"trace", {}, {}, isoTimeNow()};
    bool asOwner_ = false;
    // Stands when PATH is not set and the owner's login path does not apply. The command and the
    // wineserver are both looked up along this path.
    std::string searchPath_ = "/usr/local/bin:/usr/bin:/bin";
};

}  // namespace

int runTrace(const CommandLineOptions& options, const LocaleText& text, ReportOutput& out) {
    return Trace(options, text, out).run();
}

}  // namespace torumek
