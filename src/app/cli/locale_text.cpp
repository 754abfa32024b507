#include "app/cli/locale_text.h"

#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/cp932.h"
#include "platform/reversible_text.h"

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
    if (utf8_) return reversibleText(utf8);
    // A character the set lacks is escaped like a byte that is none, so that
    // what is left converts whole.
    iconv_t cd = toCharset_.get();
    std::string shown = reversibleText(utf8, [cd](std::string_view ch) {
        if (!cd) return false;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(ch.data());
        std::size_t inLeft = ch.size();
        char buffer[16];
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        return ::iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
               ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    });
    if (!cd) return shown;
    std::string out;
    out.reserve(shown.size());
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = shown.data();
    std::size_t inLeft = shown.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t r = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (r != static_cast<std::size_t>(-1) || errno != E2BIG) break;
    }
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    return out;
}

std::string LocaleText::linesFromUtf8(std::string_view utf8) const {
    std::string out;
    while (!utf8.empty()) {
        const std::size_t lf = utf8.find('\n');
        out += fromUtf8(utf8.substr(0, lf));
        if (lf == std::string_view::npos) break;
        out += '\n';
        utf8.remove_prefix(lf + 1);
    }
    return out;
}

// As the host name the text stands for: the bytes a file list carries as
// user-defined characters are those bytes again.
std::string LocaleText::fromCp932(std::string_view cp932) const { return fromUtf8(cp932ToHostName(cp932)); }

}  // namespace torumek
