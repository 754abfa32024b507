#pragma once
#include "watch/run_context.h"

namespace torumek {

// Writes NEW.LST, compares it with the base file list, keeps NEW.LST as
// today's file list and moves the base after a change.
StageOutcome DirectoryStage(Controls& ui, Platform& platform, RunContext& run);

}  // namespace torumek
