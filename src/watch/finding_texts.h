#pragma once
#include <array>

#include "platform/bytes.h"
#include "store/stage_report.h"
#include "store/store_paths.h"

namespace torumek {

// The sentences that tell what a check found, CP932, as the window's result
// labels show them and the report prints them; "" for a file not compared.
Bytes fileListFindingText(Finding finding);
// `today` names the generation backup made after a change.
Bytes iniFindingText(IniKind kind, Finding finding, const Bytes& today);

// Each file's finding in a report, in the order the stages compare them:
// the file list ("directory"), "system.ini", "win.ini"; "" where not compared.
struct FindingLine {
    const char* stage;
    Bytes text;
};
std::array<FindingLine, 3> findingTexts(const CheckStages& stages);

// The progress line's text for how far a check has come.
Bytes phaseText(CheckPhase phase);

// The line that says which base the date file named and was not there,
// and whether today's were made in its place.
Bytes missingBaseText(const Bytes& missingBase, bool basesMade);

}  // namespace torumek
