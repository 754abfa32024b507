#include "app/shell/control_escapes.h"

namespace torumek {

namespace {

void appendEscape(std::string& out, unsigned codePoint) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[(codePoint >> 4) & 0xF];
    out += kHex[codePoint & 0xF];
}

// U+0080..U+009F are C2 80..C2 9F in UTF-8.
bool isC1Tail(unsigned char c) { return c >= 0x80 && c <= 0x9F; }

// A control character, or the lead byte of a C1 one.
bool mayNeedEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == 0xC2; }

}  // namespace

std::string escapeControlCharacters(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Plain bytes go in runs.
        std::size_t run = i;
        while (run < utf8.size() && !mayNeedEscape(static_cast<unsigned char>(utf8[run]))) ++run;
        out.append(utf8.substr(i, run - i));
        i = run;
        if (i == utf8.size()) break;
        const auto c = static_cast<unsigned char>(utf8[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            appendEscape(out, c);
        } else if (c == 0xC2 && i + 1 < utf8.size() && isC1Tail(static_cast<unsigned char>(utf8[i + 1]))) {
            appendEscape(out, static_cast<unsigned char>(utf8[++i]));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace torumek
