#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/locale_text.h"
#include "app/cli/run_report.h"
#include "app/cli/trace_report.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/snapshot_entry.h"
#include "store/run_result.h"

namespace torumek {

// The reports of --json: one JSON document each, UTF-8, one line, as schema/torumek-report.schema.json
// describes it.

// What every document names besides what the run found: the mode ("check", "startup", "trace"; none when a
// command line was refused before it named one), the drive's host path and its Wine prefix where they are
// known, and when the run started (ISO 8601; the document says when it ended).
struct JsonRun {
    const char* mode = nullptr;
    std::optional<std::string> drive;
    std::optional<std::string> winePrefix;
    std::string started;
};

// A refused command line's mode: the one its arguments name, nullptr when none. True when they ask for --json
// (before a "--" that starts a command).
const char* commandLineMode(const std::vector<std::string>& args);
bool commandLineAsksForJson(const std::vector<std::string>& args);

// The ordinary files of the store as they stand, by host path, so that a report can name every file a run
// wrote.
using StoreFiles = std::map<std::string, SnapshotEntry>;
StoreFiles storeFilesNow(const HostPath& storeHostDir);

// --check and --startup: the results the window shows, each check file's changes (files, INI lines,
// registry entries) and every file the run wrote (each file of the store that is new or changed since
// `storeBefore`), all with host paths. A check file that cannot be read has its reason in `read_error`, and
// its read becomes the run's failure (unless it already has one); `status` is exitStatusFor() the result then.
std::string runJson(const JsonRun& run, RunResult& result, FileSystem& fs, const FilesBefore& before,
                    const HostPath& storeHostDir, const StoreFiles& storeBefore);

// --trace.
std::string traceJson(const JsonRun& run, const TraceReport& report, int status);

// A run that could not start or ended before it had a report: its status and what the line on stderr says,
// the program's name left out of the reason.
std::string failureJson(const JsonRun& run, int status, const std::string& step, const std::string& path,
                        const std::string& reason);

}  // namespace torumek
