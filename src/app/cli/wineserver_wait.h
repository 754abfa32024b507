#pragma once
#include <chrono>
#include <functional>
#include <string>

namespace torumek {

enum class WineserverWait {
    Ended,     // no wineserver runs for the prefix (any more): its registry files are saved
    TimedOut,  // it still ran at the time limit
    NoProgram  // no wineserver program on PATH: nothing of Wine can have run from there
};

// Waits for the wineserver of the prefix `prefix` (a host path) to end, through `wineserver -w` with
// WINEPREFIX set, at most `limit`. `announce` is called once when the wait lasts longer than a moment.
WineserverWait waitForWineserver(const std::string& prefix, std::chrono::seconds limit,
                                 const std::function<void()>& announce);

// How long a trace waits for the wineserver, each time.
inline constexpr std::chrono::seconds kWineserverWait{120};

}  // namespace torumek
