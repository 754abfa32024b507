#pragma once
#include <chrono>

#include "platform/bytes.h"
#include "platform/platform.h"
#include "platform/store_lock.h"

namespace torumek {

// The store's lock of the current drive, waiting up to `wait` for it.
StoreLock lockStore(Platform& platform, std::chrono::milliseconds wait = kStoreLockWait);

// "…(プロセス 1234)…": the window's text for a store held by another run.
Bytes storeBusyText(long holder);
// The status line's text while the window waits for the store.
Bytes storeWaitText();

// The window's text for a lock file that is not one.
Bytes storeLockRefusedText();

// The DOS path of the store's lock file, for a message.
Bytes storeLockPath(Platform& platform);

}  // namespace torumek
