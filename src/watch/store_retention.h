#pragma once
#include "store/run_result.h"
#include "watch/run_context.h"

namespace torumek {

// Removes from the store the file lists, generation backups, check files
// and registry copies whose date stamp lies more than `days` days before
// today. Never one whose stamp a line of the date file holds, nor the
// newest registry base of each file; nothing at all when the date file
// cannot be read whole. A read-only file is kept. What was removed, and a
// removal that failed, go to `result`.
void RemoveOldStoreFiles(Platform& platform, const RunContext& run, int days, RunResult& result);

}  // namespace torumek
