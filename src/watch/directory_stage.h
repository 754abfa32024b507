#pragma once
#include "platform/controls.h"
#include "store/run_result.h"
#include "store/stage_report.h"
#include "store/store.h"

namespace torumek {

// Writes NEW.LST, compares it with the base file list, moves the base after
// a change and keeps NEW.LST as today's file list. Returns what it found;
// the check file it writes and where it stopped early go to `result`.
// `ui` only shows the busy pointer.
DirectoryReport DirectoryStage(Controls& ui, Platform& platform, const Store& run, RunResult& result);

}  // namespace torumek
