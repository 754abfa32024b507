#pragma once
#include <string>

#include "platform/bytes.h"

namespace torumek {

// Where a run stopped before its end: what it was doing and the file it was
// working on. The window shows nothing of it (each handler keeps its own
// failure rule); the command line prints it and exits 3.
struct RunFailure {
    std::string step;    // what the run was doing: "rewriting the date file"
    Bytes path;          // DOS path of that file; empty when none applies
    std::string reason;  // "read-only", "held by another run (process 42)"; may be empty

    friend bool operator==(const RunFailure&, const RunFailure&) = default;
};

}  // namespace torumek
