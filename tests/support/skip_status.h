#pragma once
// The exit status that tells ctest a test program skipped (its
// SKIP_RETURN_CODE, set in CMakeLists.txt for every test program).
namespace torumek::fixtures {

inline constexpr int kSkippedStatus = 77;

// A failure always wins: a skip beside it must not hide it.
inline int skipAwareStatus(bool failed, bool skipped) {
    if (failed) return 1;
    return skipped ? kSkippedStatus : 0;
}

}  // namespace torumek::fixtures
