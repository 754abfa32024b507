#pragma once
#include <cstddef>
#include <string_view>

#include "platform/bytes.h"

namespace torumek {

// Text tests on CP932 lines that step over whole characters, so that the
// second byte of a double-byte character (which may be '\', 'e', '[' ...)
// never matches on its own.

// Position of the first occurrence of `needle` that starts on a character
// boundary at or after `from`, or npos.
std::size_t findText(std::string_view text, std::string_view needle, std::size_t from = 0);

inline bool containsText(std::string_view text, std::string_view needle) {
    return findText(text, needle) != std::string_view::npos;
}

inline bool beginsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Byte position just after `count` characters from `pos` (clipped to the end).
std::size_t skipCharacters(std::string_view text, std::size_t pos, std::size_t count);

// The last `count` characters (all of the text when it is shorter).
Bytes lastCharacters(std::string_view text, std::size_t count);

// a-z made A-Z; double-byte characters are left as they are.
Bytes upperAscii(std::string_view text);

}  // namespace torumek
