#pragma once
#include "store/run_result.h"
#include "store/store.h"

namespace torumek {

// Removes from the store the file lists, generation backups, check files
// (with the undo file of each), trace files and registry copies whose date
// stamp lies more than `days` days before today. Never one whose stamp a
// line of the date file or of DATE.BAK holds, nor the newest registry base
// of each file before today, nor one whose stamp may lie after today (a
// stamp holds no century); nothing at all when the date file, or a DATE.BAK
// that is there, cannot be read whole. A read-only file is kept with what
// goes with it: a check file with its undo file, a check file or trace file
// with its read-only undo file or INI copy. What was removed, and a removal
// that failed, go to `result`.
void RemoveOldStoreFiles(Platform& platform, const Store& run, int days, RunResult& result);

}  // namespace torumek
