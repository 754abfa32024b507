#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/file_system.h"
#include "store/run_failure.h"
#include "store/stage_report.h"

namespace torumek {

// What the registry stage came to, its own failure included: it runs after
// an earlier stage ended the run, so its result is never read from the
// run's first failure.
struct RegistryOutcome {
    enum class Kind {
        NotChecked,   // no Wine prefix
        Unchanged,    // compared, or nothing to compare yet
        BasesMade,    // a file got its first base, none changed
        Changed,      // the registry check file was written
        WineRunning,  // Wine was running on the prefix: nothing read
        Failed,       // anything else that ended the stage
    };
    Kind kind = Kind::NotChecked;
    std::optional<RunFailure> failure;  // WineRunning and Failed
};

// A check file a run wrote, with the two files it compared, so that a report
// can tell where each of its lines stands.
struct WrittenCheckFile {
    Bytes path;
    Bytes base;
    Bytes current;
    bool sectioned = false;  // lines belong to "[section]"s (INI and registry files)
    bool byName = false;     // file lists compared file by file, past the line comparison's capacity
    bool byKey = false;      // INI files compared by section and key, past the line comparison's capacity
};

// What a change check run or the start-up backups did to the store, for the
// command line. All paths are DOS paths.
struct RunResult {
    enum class Outcome { NoChange, Changed, EndedEarly };

    std::vector<WrittenCheckFile> checkFiles;  // in the order written
    std::vector<Bytes> datedCopies;            // in the order made
    std::vector<Bytes> removedFiles;           // old store files the retention setting removed
    std::optional<Bytes> basesMade;            // stamp of the bases a re-initialisation made
    // Lines of the report beside the window's results, UTF-8: what the
    // registry stage made, left out or found unchanged.
    std::vector<std::string> notes;
    // Check-file lines of the changes that the undo file cannot carry and
    // names in comments only.
    std::vector<Bytes> registryNotUndone;
    // The registry check file among checkFiles, whose lines name keys and
    // values as Wine writes them, and the .reg file written with it that
    // puts the base back; empty when none was written.
    Bytes registryCheckFile;
    Bytes registryUndoFile;
    CheckStages stages;  // what the change check found, stage by stage
    RegistryOutcome registry;
    std::optional<RunFailure> failure;  // set when the run ended early

    // An early end wins over everything written before it; a change is a
    // check file or a dated copy.
    Outcome outcome() const;

    // Records the early end; the first one is kept, since nothing runs after it.
    void fail(std::string step, Bytes path, std::string reason = {});
    // fail() with the reason a file operation gave.
    void fail(std::string step, Bytes path, const FsError& status);
    // A failed copy names the file it could not read (missing, no regular
    // file, not ours to read), or else the one it wrote.
    void failCopy(std::string step, const Bytes& from, const Bytes& to, const FsError& status);

    // What `later` did, after this: --startup runs the backups, then the check.
    void append(RunResult later);
};

// Short English words for a failed file operation: "not found", "read-only"...
std::string fsStatusText(FsStatus status);
// The same, except that a failure the system gave a reason for (an errno)
// says the system's words: "No space left on device".
std::string fsStatusText(const FsError& error);

}  // namespace torumek
