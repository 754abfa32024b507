#include "app/shell/store_guard.h"

#include "platform/cp932.h"
#include "store/store_paths.h"

namespace torumek {

StoreLock lockStore(Platform& platform, std::chrono::milliseconds wait) {
    const StorePaths paths = StorePaths::fromCurrentDirectory(platform.fs);
    const Bytes dir = paths.storeDir();
    return StoreLock::acquire(platform.fs.hostPath(dir).value_or(cp932ToHostName(dir)), wait);
}

Bytes storeBusyText(long holder) {
    return sj("ほかの Torumek (プロセス ") + std::to_string(holder) + sj(") がバックアップ先を使用中です。");
}

Bytes storeLockPath(Platform& platform) { return StorePaths::fromCurrentDirectory(platform.fs).store(kStoreLockName); }

Bytes storeLockRefusedText() {
    return sj("バックアップ先のロック ファイル ") + kStoreLockName +
           sj(" が通常のファイルではないため、使用できません。");
}

void withStoreLock(Controls& ui, Platform& platform, const std::function<void()>& work,
                   std::chrono::milliseconds wait) {
    const StoreLock lock = lockStore(platform, wait);
    if (lock.state() == StoreLock::State::Busy) {
        ui.messageBox(storeBusyText(lock.holder()), BoxStyle::Stop, "Torumek");
        return;
    }
    if (lock.state() == StoreLock::State::Refused) {
        ui.messageBox(storeLockRefusedText(), BoxStyle::Stop, "Torumek");
        return;
    }
    work();
}

}  // namespace torumek
