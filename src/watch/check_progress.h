#pragma once
#include "store/stage_report.h"

namespace torumek {

// Told each time what a check has found grows, so that a window can show
// how far it has come while the run goes on.
class CheckProgress {
public:
    virtual ~CheckProgress() = default;
    virtual void reached(const CheckStages& soFar) = 0;
};

}  // namespace torumek
