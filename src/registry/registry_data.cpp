/*
 * Turns the text of Wine registry values into a type number plus either UTF-16 text or raw bytes,
 * and turns value names into plain text. parseRegistryData looks at how the data opens, then hands
 * quoted text to unescaped and hex text to hexBytes; a form it can't read gives nullopt and no
 * partial result. Names have two routes: printableAsciiNameText handles the simple ones directly,
 * and when it returns false the text has to come from registryNameText and utf8OfUtf16. No state
 * is kept between calls.
 */
#include "registry/registry_data.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/utf8.h"

namespace torumek {

namespace {

// The high bit of the first byte of `word` (in memory order) that is no
// printable ASCII (0x20..0x7E) or is a backslash; 0 when there is none.
// Bytes after that one may be marked too.
std::uint64_t firstSpecialByte(std::uint64_t word) {
    // Each test leaves its result in the high bit of the byte it concerns. Subtracting 0x20 sets
    // that bit for a byte below 0x20, adding 1 carries 0x7F up to 0x80, and the XOR turns a
    // backslash into 0, which the subtraction of 1 makes 0xFF. A borrow or carry can only come out
    // of a byte that is marked itself, so the lowest mark is exact and just the ones above it can
    // be false.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    const std::uint64_t belowSpace = (word - kOnes * 0x20) & ~word;
    const std::uint64_t delOrAbove = (word + kOnes) | word;
    const std::uint64_t noBackslash = word ^ (kOnes * '\\');
    const std::uint64_t backslash = (noBackslash - kOnes) & ~noBackslash;
    return (belowSpace | delOrAbove | backslash) & kHigh;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Code points from 0x10000 up become a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits
// give D83D and whose low ten bits give DE00.
void appendCodePoint(std::u16string& out, unsigned cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
        return;
    }
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
}

// One UTF-8 sequence at s[i], advancing i past it; a byte that opens none is
// taken as Latin-1.
unsigned utf8At(std::string_view s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // C0, C1 and the continuation bytes 80 to BF can't open a sequence, so they count as length 1.
    // A sequence cut off by the end of the text also returns just its first byte, with i unmoved.
    const size_t length = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 1;
    if (length == 1 || i + length > s.size()) return c;
    // The mask keeps the payload bits of the first byte: for E3 81 82 it is 0x0F, and cp goes from
    // 3 over 0xC1 to 0x3042.
    unsigned cp = c & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k) {
        const unsigned char f = static_cast<unsigned char>(s[i + k]);
        if ((f & 0xC0) != 0x80) return c;
        cp = (cp << 6) | (f & 0x3Fu);
    }
    // i stops on the last byte of the sequence, because the loop in unescaped() makes the final
    // step itself.
    i += length - 1;
    return cp;
}

// The text between quotes with Wine's escapes decoded; other text is UTF-8.
std::u16string unescaped(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // A backslash at the very end has nothing to escape and stays as it is.
        if (c != '\\' || i + 1 >= s.size()) {
            appendCodePoint(out, c < 0x80 ? c : utf8At(s, i));
            continue;
        }
        const char e = s[++i];
        switch (e) {
            case 'a': out += u'\a'; break;
            case 'b': out += u'\b'; break;
            case 'e': out += u'\x1b'; break;
            case 'f': out += u'\f'; break;
            case 'n': out += u'\n'; break;
            case 'r': out += u'\r'; break;
            case 't': out += u'\t'; break;
            case 'v': out += u'\v'; break;
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7': {
                // Wine writes a control character it has no letter for in octal: "\1", "\033".
                unsigned v = static_cast<unsigned>(e - '0');
                // At most three digits are taken, so "\0334" gives 0x1B followed by the character
                // "4".
                for (int n = 1; n < 3 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7'; ++n)
                    v = v * 8 + static_cast<unsigned>(s[++i] - '0');
                out += static_cast<char16_t>(v);
                break;
            }
            case 'x': {
                unsigned v = 0;
                size_t n = 0;
                while (n < 4 && i + 1 < s.size() && hexDigit(s[i + 1]) >= 0) {
                    v = v * 16 + static_cast<unsigned>(hexDigit(s[++i]));
                    ++n;
                }
                // Four hex digits just fill one UTF-16 unit; "\x" without a digit after it gives a
                // plain "x".
                out += n ? static_cast<char16_t>(v) : u'x';
                break;
            }
            default: out += static_cast<char16_t>(static_cast<unsigned char>(e));
        }
    }
    return out;
}

// `high` holds the first digit of a pair until the second comes. A separator or the end of the
// text in between makes the data unreadable, so "0,1" fails while "01,02" gives two bytes. The
// backslash and line ends count as separators, which lets continued lines be read without joining
// them first. Empty text gives zero bytes, not a failure.
std::optional<std::vector<unsigned char>> hexBytes(std::string_view s) {
    std::vector<unsigned char> out;
    int high = -1;
    for (char c : s) {
        if (c == ',' || c == ' ' || c == '\\' || c == '\n' || c == '\r' || c == '\t') {
            if (high >= 0) return std::nullopt;
            continue;
        }
        const int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        if (high < 0) {
            high = d;
        } else {
            out.push_back(static_cast<unsigned char>(high * 16 + d));
            high = -1;
        }
    }
    if (high >= 0) return std::nullopt;
    return out;
}

std::optional<std::u16string> quoted(std::string_view s) {
    // The length test keeps a lone quote from serving as both the opening and the closing one.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
    return unescaped(s.substr(1, s.size() - 2));
}

}  // namespace

// The form tells which member holds the data, independently of the type: str(2): fills text and
// hex(2): fills bytes, both with type 2.
std::optional<RegistryData> parseRegistryData(std::string_view data) {
    RegistryData d;
    if (!data.empty() && data[0] == '"') {
        const auto text = quoted(data);
        if (!text) return std::nullopt;
        d.form = RegistryData::Form::String;
        d.type = 1;
        d.text.assign(text->begin(), text->end());
        return d;
    }
    auto typeNumber = [](std::string_view digits) -> std::optional<unsigned> {
        // The digits are hex, so the "b" in hex(b): is type 11. Eight of them fill 32 bits; a
        // ninth would push the first out of v.
        if (digits.empty() || digits.size() > 8) return std::nullopt;
        unsigned v = 0;
        for (char c : digits) {
            if (hexDigit(c) < 0) return std::nullopt;
            v = v * 16 + static_cast<unsigned>(hexDigit(c));
        }
        return v;
    };
    if (data.compare(0, 4, "str(") == 0) {
        const size_t close = data.find("):");
        const auto type = close == std::string_view::npos ? std::nullopt : typeNumber(data.substr(4, close - 4));
        const auto text = type ? quoted(data.substr(close + 2)) : std::nullopt;
        if (!text) return std::nullopt;
        d.form = RegistryData::Form::String;
        d.type = *type;
        d.text.assign(text->begin(), text->end());
        return d;
    }
    if (data.compare(0, 6, "dword:") == 0) {
        const auto v = typeNumber(data.substr(6));
        // Exactly eight digits are required, 6 + 8 = 14 characters in all, so "dword:1" is
        // refused.
        if (!v || data.size() != 14) return std::nullopt;
        d.form = RegistryData::Form::Dword;
        d.type = 4;
        // Lowest byte first: dword:00000102 is stored as 02 01 00 00.
        for (int i = 0; i < 4; ++i) d.bytes.push_back(static_cast<unsigned char>((*v >> (8 * i)) & 0xFF));
        return d;
    }
    std::string_view rest;
    if (data.compare(0, 4, "hex:") == 0) {
        d.type = 3;
        rest = data.substr(4);
    } else if (data.compare(0, 4, "hex(") == 0) {
        const size_t close = data.find("):");
        const auto type = close == std::string_view::npos ? std::nullopt : typeNumber(data.substr(4, close - 4));
        if (!type) return std::nullopt;
        d.type = *type;
        rest = data.substr(close + 2);
    } else {
        return std::nullopt;
    }
    auto bytes = hexBytes(rest);
    if (!bytes) return std::nullopt;
    d.form = RegistryData::Form::Hex;
    d.bytes = std::move(*bytes);
    return d;
}

std::u16string registryNameText(std::string_view name) {
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        return unescaped(name.substr(1, name.size() - 2));
    return unescaped(name);
}

bool printableAsciiNameText(std::string_view name, std::string& out) {
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    out.clear();
    out.reserve(name.size());
    // Runs between escapes go in whole; an escaped character starts the next run.
    size_t run = 0;
    for (size_t i = 0; i < name.size();) {
        // Names are mostly printable ASCII between escapes: eight bytes at a
        // time up to the next byte that needs a look.
        if (i + 8 <= name.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, name.data() + i, 8);
            const std::uint64_t special = firstSpecialByte(word);
            if (special == 0) {
                i += 8;
                continue;
            }
            // The mark is bit 7 of its byte, so the zeros below it divided by 8 give the byte's
            // index: a mark in the third byte is bit 23, and 23 / 8 is 2. On a big-endian machine
            // i stays put and the code below looks at one byte.
            if constexpr (std::endian::native == std::endian::little)
                i += static_cast<size_t>(std::countr_zero(special)) / 8;
        }
        const char c = name[i];
        if (c < 0x20 || c >= 0x7F) return false;
        if (c != '\\' || i + 1 == name.size()) {
            ++i;
            continue;
        }
        // The escapes that stand for control characters, or for a code, need unescaped().
        const char escaped = name[i + 1];
        // This list has to cover each escape that unescaped() treats specially, or the two routes
        // would give different text for the same name.
        if (escaped < 0x20 || escaped >= 0x7F ||
            std::string_view("abefnrtv01234567x").find(escaped) != std::string_view::npos)
            return false;
        out.append(name, run, i - run);
        // The escaped character opens the next run, but i steps over it so that the second half of
        // "\\" isn't taken for a new escape.
        run = i + 1;
        i += 2;
    }
    out.append(name, run);
    return true;
}

std::string utf8OfUtf16(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A lone surrogate keeps its code in the bytes UTF-8 would give it, which no text holds.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
            continue;
        }
        appendUtf8(out, cp);
    }
    return out;
}

const char* registryTypeName(unsigned type) {
    switch (type) {
        case 0: return "REG_NONE";
        case 1: return "REG_SZ";
        case 2: return "REG_EXPAND_SZ";
        case 3: return "REG_BINARY";
        case 4: return "REG_DWORD";
        case 7: return "REG_MULTI_SZ";
        case 11: return "REG_QWORD";
        default: return nullptr;
    }
}

std::string registryTypeOf(std::string_view data) {
    struct Opening {
        std::string_view text;
        unsigned type;
    };
    // A type listed here needs a name in registryTypeName(), because a nullptr can't be made into
    // a std::string. The closing "):" is part of the opening so that hex(2): doesn't match
    // hex(20):.
    static constexpr Opening kOpenings[] = {
        {"\"", 1},   {"str(2):", 2},  {"str(7):", 7}, {"hex(7):", 7}, {"dword:", 4},
        {"hex:", 3}, {"hex(b):", 11}, {"hex(2):", 2}, {"hex(0):", 0},
    };
    for (const Opening& o : kOpenings)
        if (data.substr(0, o.text.size()) == o.text) return registryTypeName(o.type);
    if (data.rfind("hex(", 0) == 0) return std::string(data.substr(0, data.find(':')));
    return "";
}

}  // namespace torumek
