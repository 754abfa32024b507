#pragma once
#include <cstddef>
#include <string_view>

#include "platform/bytes.h"

namespace torumek {

// Text tests on CP932 names and lines that step over whole characters, so
// that the second byte of a double-byte character (which may be '\', 'e',
// '[' ...) never counts on its own.

// True when b starts a double-byte CP932 character.
inline bool isCp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// True when b can end a double-byte CP932 character.
inline bool isCp932TrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Bytes of the character at `pos`: two for a lead byte with a byte after it,
// otherwise one (a lone lead byte at the end counts as one character).
inline std::size_t cp932CharacterLength(std::string_view text, std::size_t pos) {
    return isCp932LeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

// Number of characters in the text.
std::size_t characterCount(std::string_view text);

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

// Up to `count` characters starting at character `first` (counted from 0).
Bytes charactersAt(std::string_view text, std::size_t first, std::size_t count);

// The last `count` characters (all of the text when it is shorter).
Bytes lastCharacters(std::string_view text, std::size_t count);

// a-z made A-Z; double-byte characters are left as they are. Names are
// matched without regard to case through this.
Bytes upperAscii(std::string_view text);
// A-Z made a-z, likewise.
Bytes lowerAscii(std::string_view text);

}  // namespace torumek
