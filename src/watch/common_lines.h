#pragma once
#include "platform/file_system.h"

namespace torumek {

// Moves both readers past the whole lines that are the same in both from
// where they stand, comparing blocks instead of lines: each of those base
// lines would match the next current line at once, so line by line they
// would leave no trace but the two positions. Both stop at the start of the
// first line that differs or that is the last line of either file. False
// when a reader cannot go back to that start.
bool skipCommonLines(LineReader& base, LineReader& current);

}  // namespace torumek
