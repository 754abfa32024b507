#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp932_text.h"

namespace torumek {

namespace {

// One conversion descriptor per call keeps this free of shared state.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv's own error value
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`; false on any character that does not convert.
    bool convert(std::string_view in, std::string& out) {
        out.clear();
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char buf[1024];
        while (srcLeft > 0) {
            char* dst = buf;
            size_t dstLeft = sizeof buf;
            size_t r = ::iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buf, static_cast<size_t>(dst - buf));
            if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
        }
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        if (::iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
        out.append(buf, static_cast<size_t>(dst - buf));
        return true;
    }

private:
    iconv_t cd_;
};

bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Length of the UTF-8 sequence at s[i], or 0 when it is not well formed.
size_t utf8SequenceLength(std::string_view s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return len;
}

// Host bytes that have no CP932 form travel as user-defined characters
// U+E600..U+E67F, one per byte 0x80..0xFF.
constexpr unsigned kEscapeBase = 0xE600;

std::string utf8Of(unsigned cp) {
    std::string s;
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
    return s;
}

bool isEscapeUtf8(std::string_view ch, unsigned char& byte) {
    if (ch.size() != 3) return false;
    auto at = [&](std::size_t i) { return unsigned{static_cast<unsigned char>(ch[i])}; };
    const unsigned cp = ((at(0) & 0x0Fu) << 12) | ((at(1) & 0x3Fu) << 6) | (at(2) & 0x3Fu);
    if (cp < kEscapeBase || cp >= kEscapeBase + 0x80) return false;
    byte = static_cast<unsigned char>(0x80 + (cp - kEscapeBase));
    return true;
}

}  // namespace

namespace {

constexpr const char* kConverterFault = "cannot open the CP932 text converter (iconv): ";

// UTF-8 to CP932; nothing when the text has no CP932 form or no converter
// could be opened, and then `openError` is the errno of the opening.
std::optional<Bytes> toCp932(std::string_view utf8, int& openError) {
    openError = 0;
    if (isAscii(utf8)) return Bytes(utf8);
    Converter c("CP932", "UTF-8");
    if (!c.ok()) {
        openError = errno;
        return std::nullopt;
    }
    Bytes out;
    if (!c.convert(utf8, out)) return std::nullopt;
    return out;
}

}  // namespace

std::optional<Bytes> utf8ToCp932(std::string_view utf8) {
    int openError = 0;
    return toCp932(utf8, openError);
}

std::optional<std::string> cp932ToUtf8(std::string_view cp932) {
    if (isAscii(cp932)) return std::string(cp932);
    Converter c("UTF-8", "CP932");
    std::string out;
    if (!c.ok() || !c.convert(cp932, out)) return std::nullopt;
    return out;
}

std::optional<std::string> cp932ConverterFault() {
    for (auto [to, from] : {std::pair{"CP932", "UTF-8"}, std::pair{"UTF-8", "CP932"}}) {
        Converter c(to, from);
        if (!c.ok()) return std::string(kConverterFault) + std::strerror(errno);
    }
    return std::nullopt;
}

Bytes sj(std::string_view utf8) {
    int openError = 0;
    std::optional<Bytes> converted = toCp932(utf8, openError);
    if (openError != 0) {
        // Not our fault and nothing to go on with: no text of ours can be
        // shown or written. Say so in one line rather than abort.
        (void)std::fprintf(stderr, "torumek: %s%s\n", kConverterFault, std::strerror(openError));
        // Mid-run, with nothing sound to unwind to: out now, output flushed.
        (void)std::fflush(nullptr);
        std::_Exit(2);
    }
    if (!converted) {
        (void)std::fprintf(stderr, "torumek: text without a CP932 form: %.*s\n", static_cast<int>(utf8.size()),
                           utf8.data());
        std::abort();
    }
    return *converted;
}

namespace {

// Each CP932 character of a text, with its UTF-8 form when it has one
// (ASCII passes as itself).
template <class OnChar>
void forEachCp932Character(std::string_view cp932, OnChar onChar) {
    Converter c("UTF-8", "CP932");
    std::string piece;
    size_t i = 0;
    while (i < cp932.size()) {
        unsigned char b = static_cast<unsigned char>(cp932[i]);
        size_t len = cp932CharacterLength(cp932, i);
        std::string_view ch = cp932.substr(i, len);
        if (b < 0x80) {
            onChar(ch, &ch);
        } else if (c.convert(ch, piece)) {
            std::string_view utf8 = piece;
            onChar(ch, &utf8);
        } else {
            onChar(ch, nullptr);
        }
        i += len;
    }
}

}  // namespace

std::string cp932ToUtf8Lossy(std::string_view cp932) {
    if (isAscii(cp932)) return std::string(cp932);
    std::string out;
    out.reserve(cp932.size() + cp932.size() / 2);
    Converter c("UTF-8", "CP932");
    std::string piece;
    size_t i = 0;
    while (i < cp932.size()) {
        // ASCII runs need no converter.
        size_t run = i;
        while (run < cp932.size() && static_cast<unsigned char>(cp932[run]) < 0x80) ++run;
        out.append(cp932, i, run - i);
        i = run;
        if (i == cp932.size()) break;
        const size_t len = cp932CharacterLength(cp932, i);
        if (c.convert(cp932.substr(i, len), piece)) {
            out += piece;
            i += len;
        } else {
            // The byte itself, which is no UTF-8 either; the next starts afresh.
            out += cp932[i++];
        }
    }
    return out;
}

Bytes hostNameToCp932(std::string_view hostName) {
    if (isAscii(hostName)) return Bytes(hostName);
    Converter to("CP932", "UTF-8");
    Converter back("UTF-8", "CP932");
    Bytes out, piece, again;
    size_t i = 0;
    while (i < hostName.size()) {
        size_t len = utf8SequenceLength(hostName, i);
        std::string_view ch = hostName.substr(i, len ? len : 1);
        unsigned char escaped = 0;
        bool plain =
            len > 0 && !isEscapeUtf8(ch, escaped) && to.convert(ch, piece) && back.convert(piece, again) && again == ch;
        if (plain) {
            out += piece;
        } else {
            for (char b : ch) {
                to.convert(utf8Of(kEscapeBase + (static_cast<unsigned char>(b) - 0x80u)), piece);
                out += piece;
            }
        }
        i += ch.size();
    }
    return out;
}

std::string cp932ToHostName(std::string_view cp932) {
    if (isAscii(cp932)) return std::string(cp932);
    std::string out;
    forEachCp932Character(cp932, [&](std::string_view ch, const std::string_view* utf8) {
        unsigned char raw = 0;
        if (!utf8)
            out += ch;  // not CP932 at all: keep the bytes, the host takes any name
        else if (isEscapeUtf8(*utf8, raw))
            out += static_cast<char>(raw);
        else
            out += *utf8;
    });
    return out;
}

}  // namespace torumek
