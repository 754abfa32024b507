#pragma once
#include "platform/controls.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "store/run_result.h"
#include "watch/check_progress.h"

namespace torumek {

// A change check as the window shows it. While the run goes on: the result
// labels of what is found so far, and how far it has come on Label9.
void showCheckProgress(Controls& ui, const CheckStages& soFar);

// Once it has ended: Label9 free for the registry's result, then a missing
// base; the lists emptied. An early end leaves the progress text as it stood.
void showCheckResult(Controls& ui, FileSystem& fs, const RunResult& report);

// The progress of a check, drawn on the window's labels.
class CheckLabels : public CheckProgress {
public:
    explicit CheckLabels(Controls& ui) : ui_(ui) {}
    void reached(const CheckStages& soFar) override { showCheckProgress(ui_, soFar); }

private:
    Controls& ui_;
};

// The change check of the button Command7 and of the first activation, shown
// as it goes and once it has ended.
RunResult changeCheckOnLabels(Controls& ui, Platform& platform, int mode);

}  // namespace torumek
