#pragma once

namespace torumek {

// Exit statuses of both programs, as diff and cmp give them, plus one for a
// run that stopped part-way.
inline constexpr int kExitNoChange = 0;
inline constexpr int kExitChanged = 1;
inline constexpr int kExitCannotStart = 2;  // usage, no drive, no store
inline constexpr int kExitEndedEarly = 3;

}  // namespace torumek
