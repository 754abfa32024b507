#include "app/cli/locale_text.h"

#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/shell/control_escapes.h"
#include "platform/cp932.h"

namespace torumek {

namespace {

// The locale the environment asks for, as setlocale(LC_CTYPE, "") reads it.
std::string requestedLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

bool isUtf8Name(std::string_view name) {
    std::string folded;
    for (char c : name)
        if (c != '-') folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return folded == "utf8";
}

// The character set a locale name spells out, "UTF-8" of "ja_JP.UTF-8@x".
std::string_view namedCharset(std::string_view locale) {
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view rest = locale.substr(dot + 1);
    return rest.substr(0, rest.find('@'));
}

// Length of the UTF-8 sequence a lead byte starts; 1 for a stray byte.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

bool validUtf8At(std::string_view s, std::size_t i, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(s[i]);
    length = utf8Length(lead);
    if (lead < 0x80) return true;
    if (length == 1 || i + length > s.size()) {
        length = 1;
        return false;
    }
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
            length = 1;
            return false;
        }
    return true;
}

// Well-formed UTF-8 without a character that escapeControlCharacters()
// writes out: what cleanUtf8() and the escapes would leave as it is.
bool plainUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Printable ASCII in one test: 0x20..0x7E.
        if (static_cast<unsigned char>(c - 0x20) < 0x5F || c == '\t') {
            ++i;
            continue;
        }
        if (c < 0x80) return false;
        std::size_t length = 1;
        if (!validUtf8At(s, i, length)) return false;
        if (c == 0xC2 && static_cast<unsigned char>(s[i + 1]) <= 0x9F) return false;
        i += length;
    }
    return true;
}

// UTF-8 with every invalid byte replaced by "?".
std::string cleanUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t run = i;
        while (run < s.size() && static_cast<unsigned char>(s[run]) < 0x80) ++run;
        if (run > i) {
            out.append(s.substr(i, run - i));
            i = run;
            continue;
        }
        std::size_t length = 1;
        out += validUtf8At(s, i, length) ? s.substr(i, length) : std::string_view("?");
        i += length;
    }
    return out;
}

}  // namespace

void LocaleText::IconvClose::operator()(void* cd) const {
    if (cd) ::iconv_close(cd);
}

LocaleText LocaleText::fromEnvironment() {
    const std::string requested = requestedLocale();
    if (requested.empty() || requested == "C" || requested == "POSIX") return LocaleText("");
    // Loading a locale takes longer than the rest of the report.
    if (isUtf8Name(namedCharset(requested))) return LocaleText("");
    // Only long enough to read its character set: newlocale() would do
    // without, but loses memory when LOCPATH is set.
    const char* current = ::setlocale(LC_CTYPE, nullptr);
    const std::string previous = current ? current : "C";
    if (!::setlocale(LC_CTYPE, "")) return LocaleText("");
    const std::string charset = ::nl_langinfo(CODESET);
    (void)::setlocale(LC_CTYPE, previous.c_str());
    return LocaleText(charset);
}

LocaleText::LocaleText(const std::string& charset)
    : charset_(charset.empty() ? "UTF-8" : charset), utf8_(isUtf8Name(charset_)) {
    if (utf8_) return;
    iconv_t cd = ::iconv_open(charset_.c_str(), "UTF-8");
    // A character set iconv does not know shows ASCII only.
    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv's own error value
    if (cd != reinterpret_cast<iconv_t>(-1)) toCharset_.reset(cd);
}

std::string LocaleText::fromUtf8(std::string_view utf8) const {
    // Most lines of a report need nothing done.
    if (utf8_ && plainUtf8(utf8)) return std::string(utf8);
    // Escaped before the conversion: C1 is told on the characters, and a
    // locale's character set may hold C1 as single bytes.
    std::string clean = escapeControlCharacters(cleanUtf8(utf8));
    if (utf8_) return clean;
    std::string out;
    out.reserve(clean.size());
    if (!toCharset_) {
        for (std::size_t i = 0; i < clean.size();) {
            std::size_t length = 1;
            validUtf8At(clean, i, length);
            out += length == 1 ? clean[i] : '?';
            i += length;
        }
        return out;
    }
    iconv_t cd = toCharset_.get();
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = clean.data();
    std::size_t inLeft = clean.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t r = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // One character the set has no form for: one "?" in its place.
        const std::size_t length = utf8Length(static_cast<unsigned char>(*in));
        const std::size_t skip = length <= inLeft ? length : inLeft;
        in += skip;
        inLeft -= skip;
        out += '?';
    }
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    return out;
}

std::string LocaleText::fromCp932(std::string_view cp932) const { return fromUtf8(cp932ToUtf8Lossy(cp932)); }

}  // namespace torumek
