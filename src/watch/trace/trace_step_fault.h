#pragma once
#include <string>

namespace torumek {

// A part of the trace that could not be done, as the report names it: the step, the host path, the reason
// and what the report lacks for it.
struct TraceStepFault {
    std::string step;
    std::string path;
    std::string reason;
    std::string lacking;
};

}  // namespace torumek
