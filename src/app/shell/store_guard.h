#pragma once
#include <chrono>
#include <functional>

#include "platform/bytes.h"
#include "platform/controls.h"
#include "platform/platform.h"
#include "platform/store_lock.h"

namespace torumek {

// Runs `work` holding the lock of the store of the current drive. While
// another run holds it, the window keeps repainting with storeWaitText() in
// Label9 (its own text comes back after the wait); when that run holds it
// for the whole wait, `work` does not run and a message box names it. A store whose lock file cannot
// be made (a read-only store) runs `work` unlocked: it cannot write there
// either, and its own failure rules apply.
void withStoreLock(Controls& ui, Platform& platform, const std::function<void()>& work,
                   std::chrono::milliseconds wait = kStoreLockWait);

// The store's lock for a run without a window.
StoreLock lockStore(Platform& platform, std::chrono::milliseconds wait = kStoreLockWait);

// "…(プロセス 1234)…": the window's text for a store held by another run.
Bytes storeBusyText(long holder);
// Label9's text while the window waits for the store.
Bytes storeWaitText();

}  // namespace torumek
