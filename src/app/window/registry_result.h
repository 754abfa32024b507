#pragma once
#include "platform/controls.h"
#include "platform/file_system.h"
#include "store/run_result.h"

namespace torumek {

// On a Wine prefix the progress label, free once the run has ended, tells
// what the registry stage came to, so that no menu needs opening to see it.
// The label has room for a few characters only: its detail says the whole
// sentence, and for a failure its reason and what to do.
void showRegistryResult(Controls& ui, FileSystem& fs, const RegistryOutcome& outcome);

}  // namespace torumek
