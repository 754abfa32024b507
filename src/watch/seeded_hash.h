#pragma once
#include <cstdint>
#include <string_view>

namespace torumek {

// A 64-bit hash keyed by a secret drawn at construction (SipHash-1-3), so
// that names on a drive cannot be chosen to collide.
class SeededHash {
public:
    SeededHash();
    std::uint64_t operator()(std::string_view bytes) const;

private:
    std::uint64_t k0_;
    std::uint64_t k1_;
};

}  // namespace torumek
