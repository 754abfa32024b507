#pragma once
#include "platform/bytes.h"

namespace torumek {

// The report file of the n-th trace of a day (n from 0 to 25): "T" + stamp + "A".."Z" + ".CHK", 8.3 like
// every store name.
Bytes traceFileName(const Bytes& stamp, int n);
inline constexpr int kTraceFilesPerDay = 26;
// The undo file written with a trace that changed the registry: the same name with ".REG" ("T261220A.REG").
Bytes traceUndoFileName(const Bytes& stamp, int n);
// The wildcard that lists every trace's report file.
inline constexpr const char* kTraceFilePattern = "T*.CHK";

}  // namespace torumek
