#include "platform/reversible_text.h"

#include <cstdint>
#include <cstring>

#include <vector>

namespace torumek {

namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Length of the well-formed UTF-8 character at s[i] (shortest form, no
// surrogate, at most U+10FFFF); 0 when the byte starts none.
std::size_t characterLength(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    const auto second = static_cast<unsigned char>(s[i + 1]);
    if (second < low || second > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return length;
}

bool isControl(std::string_view s, std::size_t i, std::size_t length) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (length == 1) return c < 0x20 || c == 0x7F;
    return length == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) <= 0x9F;
}

void appendEscape(std::string& out, unsigned char byte) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

// Whether all eight bytes of `word` are printable ASCII (0x20..0x7E).
bool printableWord(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    const std::uint64_t belowSpace = (word - kOnes * 0x20) & ~word;
    const std::uint64_t delOrAbove = (word + kOnes) | word;
    return ((belowSpace | delOrAbove) & kHigh) == 0;
}

}  // namespace

bool reversiblePlain(std::string_view bytes) {
    // A backslash stands as it is unless an escape could be read from it.
    const char* const end = bytes.data() + bytes.size();
    for (const char* p = bytes.data(); p != end; ++p) {
        p = static_cast<const char*>(std::memchr(p, '\\', static_cast<std::size_t>(end - p)));
        if (!p) break;
        if (p + 1 != end && (p[1] == 'x' || p[1] == '\\' || static_cast<unsigned char>(p[1]) < 0x20)) return false;
    }
    for (std::size_t i = 0; i < bytes.size();) {
        // Report lines are mostly printable ASCII: eight bytes at a time while they are.
        std::uint64_t word = 0;
        while (i + 8 <= bytes.size() && (std::memcpy(&word, bytes.data() + i, 8), printableWord(word))) i += 8;
        if (i == bytes.size()) break;
        if (static_cast<unsigned char>(bytes[i] - 0x20) < 0x5F) {
            ++i;
            continue;
        }
        const std::size_t length = characterLength(bytes, i);
        if (length == 0 || isControl(bytes, i, length)) return false;
        i += length;
    }
    return true;
}

std::string reversibleText(std::string_view bytes, const std::function<bool(std::string_view)>& shows) {
    if (!shows && reversiblePlain(bytes)) return std::string(bytes);
    // Each character, and whether it goes out as escapes.
    struct Piece {
        std::size_t at, length;
        bool escaped;
    };
    std::vector<Piece> pieces;
    pieces.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length = characterLength(bytes, i);
        bool escaped = length == 0;
        if (escaped) {
            length = 1;
        } else if (isControl(bytes, i, length)) {
            escaped = true;
        } else if (length > 1 && shows) {
            escaped = !shows(bytes.substr(i, length));
        }
        pieces.push_back({i, length, escaped});
        i += length;
    }
    // A backslash is doubled before an escape or "x" and two hex digits,
    // and so is every backslash of a run that stands there.
    std::vector<bool> doubled(pieces.size(), false);
    for (std::size_t p = pieces.size(); p-- > 0;) {
        const Piece& piece = pieces[p];
        if (piece.escaped || bytes[piece.at] != '\\') continue;
        const std::size_t next = piece.at + 1;
        const bool beforeHex =
            next + 2 < bytes.size() && bytes[next] == 'x' && isHexDigit(bytes[next + 1]) && isHexDigit(bytes[next + 2]);
        doubled[p] = beforeHex || (p + 1 < pieces.size() && (pieces[p + 1].escaped || doubled[p + 1]));
    }
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const Piece& piece = pieces[p];
        if (piece.escaped) {
            for (std::size_t k = 0; k < piece.length; ++k)
                appendEscape(out, static_cast<unsigned char>(bytes[piece.at + k]));
            continue;
        }
        out += bytes.substr(piece.at, piece.length);
        if (doubled[p]) out += '\\';
    }
    return out;
}

}  // namespace torumek
