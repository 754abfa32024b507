#pragma once
#include "app/shell/command_line.h"

namespace torumek {

// Runs --startup or --check (or prints --help or --version): the report on
// standard output, errors on standard error. Returns the exit status.
int runHeadless(const CommandLineOptions& options);

}  // namespace torumek
