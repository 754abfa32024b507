/*
 * Computes a keyed hash of a byte string: the constructor draws the two key halves once, and each
 * call mixes them into a fresh state, absorbs the bytes in words of eight and folds the state to
 * 64 bits. Hashes can be compared only when they were made with the same key.
 */
#include "watch/seeded_hash.h"

#include <cstring>
#include <random>

namespace torumek {

namespace {

// b must stay within 1 to 63, since a shift by 64 is undefined.
constexpr std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }

    void absorb(std::uint64_t m) {
        v3 ^= m;
        round();
        v0 ^= m;
    }
};

std::uint64_t load64(const char* p) {
    std::uint64_t m = 0;
    std::memcpy(&m, p, sizeof m);
    return m;
}

}  // namespace

SeededHash::SeededHash() {
    std::random_device device;
    auto draw = [&device] { return (std::uint64_t{device()} << 32) ^ device(); };
    k0_ = draw();
    k1_ = draw();
}

std::uint64_t SeededHash::operator()(std::string_view bytes) const {
    SipState s{k0_ ^ 0x736f6d6570736575ULL, k1_ ^ 0x646f72616e646f6dULL, k0_ ^ 0x6c7967656e657261ULL,
               k1_ ^ 0x7465646279746573ULL};
    const std::size_t whole = bytes.size() & ~std::size_t{7};
    for (std::size_t i = 0; i < whole; i += 8) s.absorb(load64(bytes.data() + i));
    // The last word is absorbed even when no bytes are left over. With 13 bytes, 8 go in whole, 5
    // fill bits 0 to 39 here and the length 13 stands in bits 56 to 63.
    std::uint64_t last = std::uint64_t{bytes.size() & 0xff} << 56;
    for (std::size_t i = whole; i < bytes.size(); ++i)
        last |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * (i - whole));
    s.absorb(last);
    s.v2 ^= 0xff;
    for (int i = 0; i < 3; ++i) s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace torumek
