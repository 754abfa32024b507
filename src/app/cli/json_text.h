#pragma once
#include <string>
#include <string_view>

namespace torumek {

// A JSON string literal of UTF-8 text, quotes included: control characters, quotes and backslashes escaped.
// The text must be valid UTF-8 (LocaleText makes it so).
std::string jsonString(std::string_view utf8);

}  // namespace torumek
