#pragma once
#include "platform/bytes.h"

namespace torumek {

// The report file of the n-th trace of a day (n from 0 to 25): "T" + stamp + "A".."Z" + ".CHK", 8.3 like
// every store name.
Bytes traceFileName(const Bytes& stamp, int n);
inline constexpr int kTraceFilesPerDay = 26;
// The undo file written with a trace that changed the registry: the same name with ".REG" ("T261220A.REG").
Bytes traceUndoFileName(const Bytes& stamp, int n);
// The undo file of the trace whose report file is `traceFile` ("T261220A.CHK" gives "T261220A.REG").
Bytes traceUndoFileOf(const Bytes& traceFile);
// The copies a trace keeps beside its report file `traceFile` of the INI files COMMAND changed, by their place
// among the report's INI files (0 to kTraceIniCopies - 1): as each was before COMMAND ("T261220A.B00") and
// after it ("T261220A.A00").
enum class IniCopySide { Before, After };
Bytes traceIniCopyName(const Bytes& traceFile, int index, IniCopySide side);
inline constexpr int kTraceIniCopies = 100;
// The wildcard that lists every trace's report file.
inline constexpr const char* kTraceFilePattern = "T*.CHK";

}  // namespace torumek
