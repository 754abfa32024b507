#pragma once
#include <map>
#include <string>

#include "app/cli/locale_text.h"
#include "platform/file_system.h"
#include "store/run_result.h"
#include "store/store.h"

namespace torumek {

// Files as they stood before the run, by DOS path. A second run on the day
// of a change compares against that day's generation backup and then
// replaces it; the report still needs the old one to place deleted lines.
using FilesBefore = std::map<Bytes, std::string>;
FilesBefore todaysBackupsBefore(FileSystem& fs, const Store& store);

// What a run without the window prints on standard output: what the
// check's stages found, in the words of the window's result labels (how
// far the run came left out), the bases a first run made, each check file written
// with its host path and its lines, each dated copy with its host path, the
// store files the retention setting removed. In
// the locale's character set; "" when there is nothing to say. A check file
// that cannot be read is shown with the reason, and its read becomes the
// run's failure (unless it already has one).
std::string runReport(RunResult& result, FileSystem& fs, const FilesBefore& before, const LocaleText& text);

// The line that says what the retention setting removed: how many old
// store files, the store, and their names; "" when it removed none. Part of
// runReport(), and the one line a quiet run prints when nothing changed.
std::string removedFilesLine(const RunResult& result, FileSystem& fs, const LocaleText& text);

// The one line on standard error for a run that ended early.
std::string failureLine(const RunFailure& failure, FileSystem& fs, const LocaleText& text);

}  // namespace torumek
