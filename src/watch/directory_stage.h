#pragma once
#include "watch/run_context.h"

namespace torumek {

// Writes NEW.LST, compares it with the base file list, moves the base after
// a change and keeps NEW.LST as today's file list.
StageOutcome DirectoryStage(Controls& ui, Platform& platform, const RunContext& run);

}  // namespace torumek
