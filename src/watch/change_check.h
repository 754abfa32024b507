#pragma once
#include "platform/bytes.h"
#include "platform/controls.h"
#include "platform/platform.h"
#include "store/run_result.h"

namespace torumek {

// The change check run. Mode 2 leaves out the directory stage; any other
// value is a full run (the button passes 1, the start-up 0 or 2). The
// result says why the run ended early, if it did; a run that re-initialised
// the store went to its end.
RunResult ChangeCheck(Controls& ui, Platform& platform, int mode);

// Writes the file list of WINDOWS and WINDOWS\SYSTEM under `name` in the
// store. False when a directory could not be read or the list could not be
// written; `failure` then says which.
bool WriteFileList(Controls& ui, Platform& platform, const Bytes& name, RunFailure* failure = nullptr);

}  // namespace torumek
