#pragma once
#include "platform/bytes.h"
#include "platform/controls.h"
#include "platform/platform.h"
#include "store/run_result.h"

namespace torumek {

// The change check run. Mode 2 leaves out the directory stage; any other
// value is a full run (the button passes 1, the start-up 0 or 2). The labels
// show the results as the window does; the returned value is for the command
// line: the check files written, the bases made, where the run ended early.
RunResult ChangeCheck(Controls& ui, Platform& platform, int mode);

// Writes the file list of WINDOWS and WINDOWS\SYSTEM under `name` in the
// store. False when the list could not be written.
bool WriteFileList(Controls& ui, Platform& platform, const Bytes& name);

}  // namespace torumek
