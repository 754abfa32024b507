#include "watch/common_lines.h"

#include <algorithm>
#include <cstring>

namespace torumek {

namespace {

// Offset of the first byte where the two differ, or n.
std::size_t firstDifference(const char* a, const char* b, std::size_t n) {
    if (std::memcmp(a, b, n) == 0) return n;
    constexpr std::size_t kStep = 4096;
    std::size_t at = 0;
    while (at + kStep <= n && std::memcmp(a + at, b + at, kStep) == 0) at += kStep;
    const std::size_t end = std::min(n, at + kStep);
    return static_cast<std::size_t>(std::mismatch(a + at, a + end, b + at).first - a);
}

}  // namespace

bool skipCommonLines(LineReader& base, LineReader& current) {
    const std::uint64_t baseStart = base.tell();
    const std::uint64_t currentStart = current.tell();
    std::uint64_t same = 0;       // bytes equal so far
    std::uint64_t lineStart = 0;  // of them, up to the end of the last whole line
    while (true) {
        const std::string_view a = base.peek();
        const std::string_view b = current.peek();
        const std::size_t n = std::min(a.size(), b.size());
        if (n == 0) break;
        const std::size_t d = firstDifference(a.data(), b.data(), n);
        if (const void* nl = ::memrchr(a.data(), '\n', d))
            lineStart = same + static_cast<std::size_t>(static_cast<const char*>(nl) - a.data()) + 1;
        same += d;
        base.consume(d);
        current.consume(d);
        if (d < n) break;
    }
    if (same == lineStart) return true;
    return base.seek(baseStart + lineStart) && current.seek(currentStart + lineStart);
}

}  // namespace torumek
