#include "store/trace_names.h"

namespace torumek {

Bytes traceFileName(const Bytes& stamp, int n) {
    return "T" + stamp +
           static_cast<char>('A' + (n < 0                    ? 0
                                    : n >= kTraceFilesPerDay ? kTraceFilesPerDay - 1
                                                             : n)) +
           ".CHK";
}

}  // namespace torumek
