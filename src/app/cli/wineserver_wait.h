#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace torumek {

enum class WineserverWait {
    Ended,     // no wineserver runs for the prefix (any more): its registry files are saved
    TimedOut,  // it still ran at the time limit
    Failed,    // wineserver -w could not be started
    NoProgram  // no wineserver program on `searchPath`: nothing of Wine can have run from there
};

// Waits for the wineserver of the prefix `prefix` (a host path) to end, through `wineserver -w` (found on
// `searchPath`) with the environment `environment` (which sets WINEPREFIX), at most `limit`. `announce` is
// called once when the wait lasts longer than a moment.
WineserverWait waitForWineserver(const std::string& searchPath, const std::vector<std::string>& environment,
                                 std::chrono::seconds limit, const std::function<void()>& announce);

// How long a trace waits for the wineserver, each time.
inline constexpr std::chrono::seconds kWineserverWait{120};

}  // namespace torumek
