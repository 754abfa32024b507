#pragma once
#include "platform/controls.h"
#include "store/run_result.h"
#include "watch/run_context.h"
#include "watch/stage_outcome.h"

namespace torumek {

// Writes NEW.LST, compares it with the base file list, moves the base after
// a change and keeps NEW.LST as today's file list. The check file it writes
// and where it stopped early go to `result`.
StageOutcome DirectoryStage(Controls& ui, Platform& platform, const RunContext& run, RunResult& result);

}  // namespace torumek
