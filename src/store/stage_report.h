#pragma once
#include <optional>

#include "platform/bytes.h"
#include "store/run_failure.h"

namespace torumek {

// How a stage hands the run back: go on, rebuild the bases, rebuild them
// and start the date file afresh (there was none), or stop.
enum class StageOutcome { Continue, Reinitialise, StartAfresh, EndRun };

// What the comparison of one watched file came to. For an INI file,
// Changed is today's generation backup made: after a change, or as a new
// base when the store's bases were rebuilt.
enum class Finding { NotCompared, Unchanged, Changed };

// What a stage of the change check found and how it handed the run back:
// the failure that ended it (the run's first), and the comparison base
// that was not there, where one was missing. The files it wrote are the
// run's, in the order written.
struct StageReport {
    StageOutcome outcome = StageOutcome::Continue;
    std::optional<RunFailure> failure;
    std::optional<Bytes> missingBase;  // DOS path
};

struct DirectoryReport : StageReport {
    Finding fileList = Finding::NotCompared;
};

struct IniReport : StageReport {
    bool searching = false;  // the live files are copied, the comparisons begun
    Finding systemIni = Finding::NotCompared;
    Finding winIni = Finding::NotCompared;
};

// How far a check has come, as its progress line tells it.
enum class CheckPhase { MakingLists, SearchingFiles, Done };

// What the stages of a change check found, stage by stage. The window draws
// it on its labels, the command line as its report and JSON.
struct CheckStages {
    Bytes today;  // the run's date stamp, which names the backups it made; "" when no check ran
    CheckPhase phase = CheckPhase::MakingLists;
    DirectoryReport directories;  // outcome Continue and NotCompared when not run
    IniReport inis;

    // The base the date file names that was not there, from either stage.
    const std::optional<Bytes>& missingBase() const {
        return directories.missingBase ? directories.missingBase : inis.missingBase;
    }
};

}  // namespace torumek
