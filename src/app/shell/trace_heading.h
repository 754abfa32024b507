#pragma once
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace torumek {

// The lines of a trace file that tell of the run rather than a change (the
// command, the drive, how the command ended, what was left out or not
// done), in UTF-8, the trace's own words in the user's language: the file
// keeps them in English for the programs that read it.
std::vector<std::string> traceHeading(const std::vector<Bytes>& traceLines);

}  // namespace torumek
