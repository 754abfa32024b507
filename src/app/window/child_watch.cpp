/*
 * Reports a child's end through ended_ from the event loop, by whichever comes first: look()
 * finding the child gone, or the limit timer. A readable exit descriptor, or a 50 ms poll where
 * there is none, leads to look(), and done_ keeps the later of the two from reporting again.
 */
#include "app/window/child_watch.h"

#include <QSocketNotifier>
#include <utility>

namespace torumek {

ChildWatch::ChildWatch(RunningChild child, std::chrono::milliseconds limit,
                       std::function<void(std::optional<CommandEnd>)> ended, QObject* parent)
    : QObject(parent), child_(std::move(child)), ended_(std::move(ended)) {
    if (child_.exitDescriptor() >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(child_.exitDescriptor(), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { look(); });
    } else {
        // A kernel without pidfds: a look now and then.
        connect(&poll_, &QTimer::timeout, this, [this] { look(); });
        poll_.start(50);
    }
    limit_.setSingleShot(true);
    connect(&limit_, &QTimer::timeout, this, [this] {
        if (done_) return;
        done_ = true;
        notifier_.reset();
        poll_.stop();
        child_.stop();
        ended_(std::nullopt);
    });
    limit_.start(limit);
}

// Defined here because the unique_ptr needs the whole QSocketNotifier type, which the header only
// declares.
ChildWatch::~ChildWatch() = default;

void ChildWatch::look() {
    if (done_) return;
    // The descriptor is closed with the reaping: no notice may come from it then.
    if (notifier_) notifier_->setEnabled(false);
    if (!child_.ended()) {
        if (notifier_) notifier_->setEnabled(true);
        return;
    }
    // Notifier, poll and limit are all stopped before ended_ runs, so none is left to fire during
    // the callback.
    done_ = true;
    notifier_.reset();
    poll_.stop();
    limit_.stop();
    ended_(child_.end());
}

}  // namespace torumek
