#pragma once
#include <string>
#include <string_view>

namespace torumek {

// A well-formed UTF-8 text with every control character (C0 but TAB, DEL,
// and C1, U+0080..U+009F) written as "\x" and two lower-case hex digits of
// its code point, so that no text from a drive can move the cursor, retitle
// a terminal or hide a line. A backslash of the text stays as it is.
std::string escapeControlCharacters(std::string_view utf8);

}  // namespace torumek
