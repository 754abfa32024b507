#pragma once
#include <chrono>
#include <functional>

#include "app/shell/store_guard.h"
#include "platform/controls.h"
#include "platform/platform.h"

namespace torumek {

// Runs `work` holding the lock of the store of the current drive. While
// another run holds it, the window keeps repainting with storeWaitText() in
// Label9 (its own text comes back after the wait); when that run holds it
// for the whole wait, `work` does not run and a message box names it; when
// the lock file's name holds something else (a link, a folder, a FIFO) it
// does not run either. A store that cannot be written at all (read-only)
// runs `work` unlocked: its own failure rules apply.
void withStoreLock(Controls& ui, Platform& platform, const std::function<void()>& work,
                   std::chrono::milliseconds wait = kStoreLockWait);

}  // namespace torumek
