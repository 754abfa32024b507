/*
 * Runs `wineserver -w` as a child process and polls it until it exits or the limit passes, so the
 * child's exit stands for the server's.
 */
#include "app/cli/wineserver_wait.h"

#include <optional>
#include <thread>

#include "platform/child_process.h"

namespace torumek {

WineserverWait waitForWineserver(const std::string& searchPath, const std::vector<std::string>& environment,
                                 std::chrono::seconds limit, const std::function<void()>& announce) {
    const std::optional<std::string> program = findCommand("wineserver", searchPath);
    if (!program) return WineserverWait::NoProgram;
    std::optional<RunningChild> wait =
        RunningChild::start(*program, {*program, "-w"}, ChildSetup{environment, false, false, true});
    if (!wait) return WineserverWait::Failed;
    // Steady, so setting the system clock neither stretches nor cuts the wait.
    const auto start = std::chrono::steady_clock::now();
    bool announced = false;
    // Tested before the limit, so a child already gone counts as Ended even when time is up.
    while (!wait->ended()) {
        const auto waited = std::chrono::steady_clock::now() - start;
        // With a limit under 500 ms, the wait can time out unannounced.
        if (!announced && waited > std::chrono::milliseconds(500)) {
            announced = true;
            announce();
        }
        if (waited > limit) return WineserverWait::TimedOut;  // the child is stopped as it goes
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WineserverWait::Ended;
}

}  // namespace torumek
