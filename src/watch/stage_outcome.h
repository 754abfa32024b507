#pragma once

namespace torumek {

// How a stage hands the run back: go on, rebuild the bases, rebuild them
// and start the date file afresh (there was none), or stop.
enum class StageOutcome { Continue, Reinitialise, StartAfresh, EndRun };

}  // namespace torumek
