#include "platform/message_catalogue.h"

#include <libintl.h>
#include <locale.h>

namespace torumek {

namespace {

constexpr const char* kDomain = "torumek";
// The window program never opens the catalogue: its boxes keep their English even where the C library
// would find one (Qt takes the whole locale from the environment).
bool opened = false;
bool bound = false;

bool bind(const std::string& localeDir) {
    if (!::setlocale(LC_MESSAGES, "")) return false;
    (void)::bindtextdomain(kDomain, localeDir.c_str());
    // The report converts every text to the terminal's set itself.
    (void)::bind_textdomain_codeset(kDomain, "UTF-8");
    bound = true;
    return true;
}

}  // namespace

void openMessageCatalogue(const std::string& localeDir) { opened = bind(localeDir); }

void bindShownCatalogue(const std::string& localeDir) { (void)bind(localeDir); }

const char* trShown(const char* english) { return bound ? ::dgettext(kDomain, english) : english; }

const char* tr(const char* english) { return opened ? ::dgettext(kDomain, english) : english; }

const char* trnShown(const char* one, const char* many, unsigned long n) {
    if (!bound) return n == 1 ? one : many;
    return ::dngettext(kDomain, one, many, n);
}

const char* trn(const char* one, const char* many, unsigned long n) {
    if (!opened) return n == 1 ? one : many;
    return ::dngettext(kDomain, one, many, n);
}

std::string filled(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    const std::string_view* next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next != args.end()) {
            out += *next++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace torumek
