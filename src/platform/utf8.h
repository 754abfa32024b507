#pragma once
#include <string>

namespace torumek {

// One Unicode code point appended in UTF-8 (the caller has turned a lone
// surrogate into U+FFFD).
void appendUtf8(std::string& out, unsigned codePoint);

}  // namespace torumek
