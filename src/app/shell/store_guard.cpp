/*
 * Finds the current drive's store, takes its lock and words the messages about it. The window
 * texts are built in CP932 through sj.
 */
#include "app/shell/store_guard.h"

#include <optional>

#include "platform/cp932.h"
#include "store/store_paths.h"

namespace torumek {

StoreLock lockStore(Platform& platform, std::chrono::milliseconds wait) {
    const StorePaths paths = StorePaths::fromCurrentDirectory(platform.fs);
    const std::optional<HostPath> host = platform.fs.hostPath(paths.storeDir());
    // The lock is taken on a host path, so a drive without one yields a refused lock at once, with
    // no waiting.
    if (!host) return StoreLock::refused("the drive has no folder on the host");
    return StoreLock::acquire(*host, wait);
}

Bytes storeBusyText(long holder) {
    return sj("ほかの Torumek (プロセス ") + std::to_string(holder) + sj(") がバックアップ先を使用中です。");
}

Bytes storeWaitText() { return sj("他の実行待ち"); }

Bytes storeLockPath(Platform& platform) { return StorePaths::fromCurrentDirectory(platform.fs).store(kStoreLockName); }

Bytes storeLockRefusedText() {
    return sj("バックアップ先のロック ファイル ") + kStoreLockName +
           sj(" が通常のファイルではないため、使用できません。");
}

}  // namespace torumek
