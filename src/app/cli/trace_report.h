#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/cli/locale_text.h"
#include "platform/bytes.h"
#include "platform/child_process.h"
#include "platform/snapshot_entry.h"
#include "watch/trace/trace_ini.h"

namespace torumek {

// What a trace found, for its report file, its text on standard output and its JSON.
struct TraceReport {
    std::vector<std::string> command;
    std::string root;  // host path of the drive
    bool wholeDrive = true;
    std::optional<std::string> winePrefix;
    CommandEnd end;

    struct FileChange {
        enum class Kind { Added, Deleted, Changed };
        Kind kind = Kind::Added;
        std::string hostPath;
        std::optional<SnapshotEntry> before, after;
        unsigned change = 0;  // SnapshotChange bits
    };
    std::vector<FileChange> files;
    std::vector<IniFileChange> ini;
    std::vector<Bytes> registry;  // check-file lines of the registry comparison
    struct LeftOut {
        size_t count;
        Bytes rule;  // as written, CP932
        bool shipped;
    };
    std::vector<LeftOut> registryLeftOut;      // what the registry check's ignore list took out
    std::string ignoreList;                    // host path of the user's list of registry changes to leave out
    std::vector<std::u16string> registryUndo;  // lines of the undo file; none when the registry is as it was
    std::vector<Bytes> registryNotUndone;      // check-file lines of the changes the undo file cannot carry

    // What the trace could not do once COMMAND had run: the step, its host path and reason, and what the
    // report lacks for it. The report still holds everything else.
    struct NotDone {
        std::string step, path, reason, lacking;
    };
    std::vector<NotDone> notDone;

    std::optional<std::string> reportFile;  // host path, once written
    std::optional<std::string> undoFile;    // host path, once written
    Bytes undoDosPath;                      // as regedit on the prefix names it

    bool changed() const { return !files.empty() || !ini.empty() || !registry.empty(); }
};

// The lines of the report file, CP932: what it traced, COMMAND's end, then every change.
std::vector<Bytes> traceReportLines(const TraceReport& report);

// The report for standard output, in the locale's character set: the report file's name, then its lines with
// the registry's as a person reads them, then the undo file with the command that applies it.
std::string traceReportText(const TraceReport& report, const LocaleText& text);

}  // namespace torumek
