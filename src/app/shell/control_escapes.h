#pragma once
#include <string>
#include <string_view>

namespace torumek {

// A line for standard error in the terminal's one reversible form
// (reversibleText()): no text from a drive can move the cursor, retitle a
// terminal or hide a line, nor pass for another text.
std::string escapeControlCharacters(std::string_view utf8);

}  // namespace torumek
