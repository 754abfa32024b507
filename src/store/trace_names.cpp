/*
 * Builds both of a trace's file names from one stem, so they differ only in extension.
 */
#include "store/trace_names.h"

namespace torumek {

namespace {

Bytes traceStem(const Bytes& stamp, int n) {
    // An n out of range is clamped, so names repeat: -1 gives "A", 30 gives "Z" like 25.
    return "T" + stamp + static_cast<char>('A' + (n < 0 ? 0 : n >= kTraceFilesPerDay ? kTraceFilesPerDay - 1 : n));
}

}  // namespace

Bytes traceFileName(const Bytes& stamp, int n) { return traceStem(stamp, n) + ".CHK"; }

Bytes traceUndoFileName(const Bytes& stamp, int n) { return traceStem(stamp, n) + ".REG"; }

}  // namespace torumek
