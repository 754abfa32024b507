#include "app/window/store_wait.h"

#include <algorithm>
#include <optional>

#include "platform/cp932.h"

namespace torumek {

namespace {

// How often a waiting window tries the lock again.
constexpr std::chrono::milliseconds kRetry{100};

}  // namespace

void withStoreLock(Controls& ui, Platform& platform, const std::function<void()>& work,
                   std::chrono::milliseconds wait) {
    std::optional<StoreLock> lock;
    lock.emplace(lockStore(platform, std::chrono::milliseconds::zero()));
    if (lock->state() == StoreLock::State::Busy) {
        // The window goes on repainting and says why nothing happens yet;
        // the status line is given back as it was once the wait is over.
        const Bytes caption = ui.caption(LabelId::Label9);
        const Rgb color = ui.textColor(LabelId::Label9);
        ui.setTextColor(LabelId::Label9, kMagenta);
        ui.setCaption(LabelId::Label9, storeWaitText());
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (auto now = std::chrono::steady_clock::now(); lock->state() == StoreLock::State::Busy && now < deadline;
             now = std::chrono::steady_clock::now()) {
            ui.waitRepainting(std::min<std::chrono::milliseconds>(
                kRetry, std::chrono::ceil<std::chrono::milliseconds>(deadline - now)));
            lock.reset();
            lock.emplace(lockStore(platform, std::chrono::milliseconds::zero()));
        }
        ui.setCaption(LabelId::Label9, caption);
        ui.setTextColor(LabelId::Label9, color);
    }
    if (lock->state() == StoreLock::State::Busy) {
        ui.messageBox(storeBusyText(lock->holder()), BoxStyle::Stop, "Torumek");
        return;
    }
    if (lock->state() == StoreLock::State::Refused) {
        ui.messageBox(storeLockRefusedText(), BoxStyle::Stop, "Torumek");
        return;
    }
    work();
}

}  // namespace torumek
