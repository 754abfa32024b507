#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace torumek {

// A JSON string literal of UTF-8 text, quotes included: quotes and backslashes escaped, every control character
// (C0, DEL, C1) and U+2028/U+2029 as \uXXXX. The text must be well-formed UTF-8 (wellFormedUtf8() says).
std::string jsonString(std::string_view utf8);

// Well-formed as RFC 3629 has it: no overlong form, no surrogate, nothing above U+10FFFF, no stray byte.
bool wellFormedUtf8(std::string_view bytes);

// Lower-case hex digits, two for each byte.
std::string hexText(std::string_view bytes);

// "name":value, {members...}, [items...].
std::string jsonMember(std::string_view name, const std::string& value);
std::string jsonObject(const std::vector<std::string>& members);
std::string jsonArray(const std::vector<std::string>& items);

// A text as members of an object, so that a reader always gets back the bytes it stands for: "name" the text,
// and where the bytes are not that text exactly, "name_bytes" with them in hex beside a "name" that shows each
// byte it cannot read as U+FFFD.
// Host bytes (file names, paths, arguments): text when they are well-formed UTF-8.
std::vector<std::string> hostTextMembers(std::string_view name, std::string_view bytes);
// CP932 bytes (a drive's names and lines): text when they convert to UTF-8 and back to the same bytes.
std::vector<std::string> cp932TextMembers(std::string_view name, std::string_view bytes);

}  // namespace torumek
