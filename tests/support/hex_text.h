#pragma once
#include <string>

namespace torumek::fixtures {

// Lower-case hex of bytes, two digits each, as the JSON reports' NAME_bytes give them.
inline std::string hexOf(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
    return out;
}

}  // namespace torumek::fixtures
