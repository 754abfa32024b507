#include "app/cli/json_text.h"

#include <cstdio>

#include "platform/cp932.h"

namespace torumek {

namespace {

// Bytes of the well-formed sequence at s[i]; 0 when none starts there. The ranges of the second byte keep out
// overlong forms (E0, F0), surrogates (ED) and code points above U+10FFFF (F4).
std::size_t wellFormedLength(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > s.size() || at(1) < low || at(1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((at(k) & 0xC0) != 0x80) return 0;
    return length;
}

// Each byte that starts no well-formed sequence as U+FFFD.
std::string replacedUtf8(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = wellFormedLength(s, i);
        out += length ? s.substr(i, length) : std::string_view("\xEF\xBF\xBD");
        i += length ? length : 1;
    }
    return out;
}

std::vector<std::string> textMembers(std::string_view name, const std::string* exact, const std::string& shown,
                                     std::string_view bytes) {
    if (exact) return {jsonMember(name, jsonString(*exact))};
    return {jsonMember(name, jsonString(shown)), jsonMember(std::string(name) + "_bytes", jsonString(hexText(bytes)))};
}

}  // namespace

std::string jsonString(std::string_view utf8) {
    std::string out = "\"";
    out.reserve(utf8.size() + 2);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto u = static_cast<unsigned char>(utf8[i]);
        unsigned escaped = 0x10000;
        if (u < 0x20 || u == 0x7f) escaped = u;
        // C1 is C2 80..9F; U+2028 and U+2029 are E2 80 A8 and A9, which JavaScript takes for line ends.
        if (u == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F)
            escaped = static_cast<unsigned char>(utf8[++i]);
        else if (u == 0xE2 && utf8.substr(i + 1, 1) == "\x80" && i + 2 < utf8.size() &&
                 (utf8[i + 2] == '\xA8' || utf8[i + 2] == '\xA9'))
            escaped = utf8[(i += 2)] == '\xA8' ? 0x2028 : 0x2029;
        if (escaped < 0x10000) {
            char buf[8];
            (void)std::snprintf(buf, sizeof buf, "\\u%04x", escaped);
            out += buf;
        } else if (utf8[i] == '"' || utf8[i] == '\\') {
            out += '\\';
            out += utf8[i];
        } else {
            out += utf8[i];
        }
    }
    return out + "\"";
}

bool wellFormedUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = wellFormedLength(bytes, i);
        if (!length) return false;
        i += length;
    }
    return true;
}

std::string hexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        out += kDigits[u >> 4];
        out += kDigits[u & 0xF];
    }
    return out;
}

std::string jsonMember(std::string_view name, const std::string& value) { return jsonString(name) + ":" + value; }

std::string jsonObject(const std::vector<std::string>& members) {
    std::string out = "{";
    for (std::size_t i = 0; i < members.size(); ++i) out += (i ? "," : "") + members[i];
    return out + "}";
}

std::string jsonArray(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "]";
}

std::vector<std::string> hostTextMembers(std::string_view name, std::string_view bytes) {
    const std::string text(bytes);
    return textMembers(name, wellFormedUtf8(bytes) ? &text : nullptr, replacedUtf8(bytes), bytes);
}

std::vector<std::string> cp932TextMembers(std::string_view name, std::string_view bytes) {
    // Two CP932 codes of one character (NEC's and IBM's) would read the same: only a text that gives back its
    // bytes stands alone. The display form keeps a byte that is no character, which no JSON string may hold.
    const std::optional<std::string> text = cp932ToUtf8(bytes);
    const bool exact = text && utf8ToCp932(*text) == std::optional<Bytes>(bytes);
    return textMembers(name, exact ? &*text : nullptr, exact ? std::string() : replacedUtf8(cp932ToUtf8Lossy(bytes)),
                       bytes);
}

}  // namespace torumek
