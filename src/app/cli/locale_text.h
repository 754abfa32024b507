#pragma once
#include <iconv.h>

#include <memory>
#include <string>
#include <string_view>

namespace torumek {

// Text for the terminal in the character set of the user's locale, as
// LC_ALL, LC_CTYPE or LANG name it. The process's own locale goes back to
// what it was, so that nothing else (the case rules of DOS names) changes.
class LocaleText {
public:
    // The environment's locale; UTF-8 when it names none, or C or POSIX,
    // or one that is not installed.
    static LocaleText fromEnvironment();
    // An iconv character set name; "" for UTF-8.
    explicit LocaleText(const std::string& charset);

    // In the one reversible form of reversibleText(): control characters,
    // LF among them, bytes that are no character and characters the set
    // cannot show as "\x" escapes of their bytes. Give one line at a time
    // and end it yourself. CP932 text is shown as the host name it stands
    // for (cp932ToHostName()).
    std::string fromUtf8(std::string_view utf8) const;
    std::string fromCp932(std::string_view cp932) const;
    // Lines that end in LF, each as fromUtf8() gives it.
    std::string linesFromUtf8(std::string_view utf8) const;

    const std::string& charset() const { return charset_; }

private:
    struct IconvClose {
        void operator()(void* cd) const;
    };
    std::string charset_;  // "UTF-8" when no conversion is needed
    bool utf8_ = true;
    std::unique_ptr<void, IconvClose> toCharset_;
};

}  // namespace torumek
