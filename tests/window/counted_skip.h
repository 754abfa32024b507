#pragma once
// A QSKIP that the program's exit status remembers: Qt Test ends a skipped
// program with status 0, which ctest would show as passed.
#include <QtTest>

#include "support/skip_status.h"

namespace torumek::fixtures {

inline bool& anythingSkipped() {
    static bool skipped = false;
    return skipped;
}

// The status for main(): qExec's count of failures, or the skip status
// when nothing failed and something skipped.
inline int countedSkipStatus(int failures) { return skipAwareStatus(failures != 0, anythingSkipped()); }

}  // namespace torumek::fixtures

#define TORUMEK_QSKIP(reason)                          \
    do {                                               \
        ::torumek::fixtures::anythingSkipped() = true; \
        QSKIP(reason);                                 \
    } while (false)
