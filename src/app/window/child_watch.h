#pragma once
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/child_process.h"

class QSocketNotifier;

namespace torumek {

// A child of ours waited for in the event loop: `ended` is called once it has ended (with how), or with
// nullopt when `limit` passed first (the child is then stopped). The window keeps painting meanwhile.
class ChildWatch final : public QObject {
    Q_OBJECT
public:
    ChildWatch(RunningChild child, std::chrono::milliseconds limit,
               std::function<void(std::optional<CommandEnd>)> ended, QObject* parent);
    ~ChildWatch() override;

private:
    void look();

    RunningChild child_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer poll_, limit_;
    std::function<void(std::optional<CommandEnd>)> ended_;
    bool done_ = false;
};

}  // namespace torumek
