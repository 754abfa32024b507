#pragma once
#include "app/shell/command_line.h"

namespace torumek {

// --trace: a snapshot of the drive, COMMAND, a second snapshot, and a report of what changed between them,
// written as the store's own trace file (the store locked only for that) and on standard output. Moves no
// base. Returns the exit status.
int runTrace(const CommandLineOptions& options);

}  // namespace torumek
