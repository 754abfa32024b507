#pragma once
#include <map>
#include <string>

#include "app/cli/locale_text.h"
#include "app/cli/run_report.h"
#include "app/cli/trace_report.h"
#include "platform/controls.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "store/run_result.h"
#include "watch/snapshot_entry.h"

namespace torumek {

// The reports of --json: one JSON document each, UTF-8, one line, as schema/torumek-report.schema.json
// describes it.

// The ordinary files of the store as they stand, by host path, so that a report can name every file a run
// wrote.
using StoreFiles = std::map<std::string, SnapshotEntry>;
StoreFiles storeFilesNow(const HostPath& storeHostDir);

// --check and --startup: the results the window shows, each check file's changes (files, INI lines,
// registry entries) and every file the run wrote (each file of the store that is new or changed since
// `storeBefore`), all with host paths. A check file that cannot be read has its reason in `read_error`, and
// its read becomes the run's failure (unless it already has one); `status` is exitStatusFor() the result then.
std::string runJson(const char* mode, const Controls& ui, RunResult& result, FileSystem& fs, const FilesBefore& before,
                    const HostPath& storeHostDir, const StoreFiles& storeBefore);

// --trace.
std::string traceJson(const TraceReport& report, int status);

// A run that could not start or ended before it had a report: its status and the line said on stderr.
std::string failureJson(const char* mode, int status, const std::string& step, const std::string& path,
                        const std::string& reason);

}  // namespace torumek
