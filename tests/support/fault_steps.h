#pragma once
#include <gtest/gtest.h>

#include <string>

#include "support/faulty_file_system.h"
#include "support/temp_drive.h"

namespace torumek::fixtures {

// Counts the steps of kind `op` that `act` takes on a drive made by
// `prepare`, then, on a fresh drive each time, makes each of those steps
// fail in turn and hands the drive to `check`. Fails when the action takes
// no such step, so that a row cannot pass without testing anything.
template <class Prepare, class Act, class Check>
void forEachFailingStep(FsOp op, Prepare prepare, Act act, Check check, const FsError& status = FsStatus::Failed) {
    int steps = 0;
    {
        TempDrive d;
        prepare(d);
        FaultyFileSystem counting(d.fs());
        Platform platform{counting, d.clock(), d.programs()};
        act(d, platform);
        steps = counting.count(op);
    }
    ASSERT_GT(steps, 0) << "no " << fsOpName(op) << " step to fail";
    for (int nth = 1; nth <= steps; ++nth) {
        SCOPED_TRACE(std::string(fsOpName(op)) + " #" + std::to_string(nth) + " of " + std::to_string(steps));
        TempDrive d;
        prepare(d);
        FaultyFileSystem faulty(d.fs());
        faulty.failAt(op, nth, status);
        Platform platform{faulty, d.clock(), d.programs()};
        act(d, platform);
        ASSERT_TRUE(faulty.fired());
        check(d);
    }
}

}  // namespace torumek::fixtures
