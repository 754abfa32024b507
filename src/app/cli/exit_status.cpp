/*
 * Turns a run's outcome into its exit status; a value outside the listed cases counts as ended
 * early.
 */
#include "app/cli/exit_status.h"

namespace torumek {

int exitStatusFor(const RunResult& result) {
    switch (result.outcome()) {
        case RunResult::Outcome::NoChange: return kExitNoChange;
        case RunResult::Outcome::Changed: return kExitChanged;
        case RunResult::Outcome::EndedEarly: break;
    }
    return kExitEndedEarly;
}

}  // namespace torumek
