#pragma once
#include "app/shell/exit_codes.h"
#include "store/run_result.h"

namespace torumek {

// The status a run without a window ends with.
int exitStatusFor(const RunResult& result);

}  // namespace torumek
