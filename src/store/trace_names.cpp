/*
 * Builds the names of a trace's files, from stamp and number or from the report file's name, so
 * that they share one stem.
 */
#include "store/trace_names.h"

namespace torumek {

namespace {

Bytes traceStem(const Bytes& stamp, int n) {
    // A number out of range is clamped: 30 gives "Z" as 25 does, so both name the same file.
    return "T" + stamp + static_cast<char>('A' + (n < 0 ? 0 : n >= kTraceFilesPerDay ? kTraceFilesPerDay - 1 : n));
}

}  // namespace

Bytes traceFileName(const Bytes& stamp, int n) { return traceStem(stamp, n) + ".CHK"; }

Bytes traceUndoFileName(const Bytes& stamp, int n) { return traceStem(stamp, n) + ".REG"; }

namespace {

// A name without a dot is kept whole.
Bytes stemOf(const Bytes& traceFile) { return traceFile.substr(0, traceFile.rfind('.')); }

}  // namespace

Bytes traceUndoFileOf(const Bytes& traceFile) { return stemOf(traceFile) + ".REG"; }

Bytes traceIniCopyName(const Bytes& traceFile, int index, IniCopySide side) {
    const int n = index < 0 ? 0 : index >= kTraceIniCopies ? kTraceIniCopies - 1 : index;
    // The clamp to 99 keeps this at two digits; 7 gives "07".
    const char digits[] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10), '\0'};
    return stemOf(traceFile) + (side == IniCopySide::Before ? ".B" : ".A") + digits;
}

}  // namespace torumek
