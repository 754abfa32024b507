#include "registry/wine_escapes.h"

#include <optional>

#include "platform/cp932.h"
#include "platform/utf8.h"

namespace torumek {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A "\x" escape at text[i]: Wine writes four digits when a hex digit
// follows, fewer otherwise, so at most four digits belong to it.
std::optional<unsigned> escapeAt(std::string_view text, size_t i, size_t& end) {
    if (i + 2 >= text.size() || text[i] != '\\' || text[i + 1] != 'x') return std::nullopt;
    unsigned value = 0;
    size_t j = i + 2;
    while (j < text.size() && j < i + 6 && hexValue(text[j]) >= 0)
        value = value * 16 + static_cast<unsigned>(hexValue(text[j++]));
    if (j == i + 2) return std::nullopt;
    end = j;
    return value;
}

std::string utf8Of(unsigned cp) {
    std::string out;
    appendUtf8(out, cp);
    return out;
}

bool isHighSurrogate(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

Bytes wineEscapesToCp932(std::string_view text) {
    // Without a "\x" no escape stands for a character: the text is as it is.
    if (text.find("\\x") == std::string_view::npos) return Bytes(text);
    Bytes out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t slash = text.find('\\', i);
        out.append(text.substr(i, slash == std::string_view::npos ? std::string_view::npos : slash - i));
        if (slash == std::string_view::npos) break;
        i = slash;
        if (i + 1 >= text.size()) {
            out += text[i++];
            continue;
        }
        size_t end = 0;
        std::optional<unsigned> unit = escapeAt(text, i, end);
        if (!unit) {
            // "\\", "\"" and the like: both characters as written.
            out.append(text.substr(i, 2));
            i += 2;
            continue;
        }
        unsigned cp = *unit;
        size_t next = end;
        if (isHighSurrogate(cp)) {
            size_t lowEnd = 0;
            std::optional<unsigned> low = escapeAt(text, end, lowEnd);
            if (low && isLowSurrogate(*low)) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
                next = lowEnd;
            }
        }
        std::optional<Bytes> converted;
        if (cp >= 0x80 && !isHighSurrogate(cp) && !isLowSurrogate(cp)) converted = utf8ToCp932(utf8Of(cp));
        if (converted) {
            out += *converted;
        } else {
            out.append(text.substr(i, next - i));
        }
        i = next;
    }
    return out;
}

}  // namespace torumek
