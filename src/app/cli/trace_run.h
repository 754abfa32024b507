#pragma once
#include "app/cli/locale_text.h"
#include "app/cli/report_output.h"
#include "app/shell/command_line.h"

namespace torumek {

// --trace: a snapshot of the drive, COMMAND, a second snapshot, and a report of what changed between them,
// written as the store's own trace file (the store locked only for that) and on standard output. Moves no
// base. Whatever ends it after COMMAND has run, it still reports what it found and names what it could not
// do (status 3). Returns the exit status.
int runTrace(const CommandLineOptions& options, const LocaleText& text, ReportOutput& out);

}  // namespace torumek
