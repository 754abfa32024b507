#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace torumek {

// Any bytes, taken as UTF-8, in the one form a terminal shows them: every
// control character (C0 with TAB, DEL, C1), every byte that is no part of a
// well-formed UTF-8 character, and every character `shows` turns down is
// written as "\x" and two lower-case hex digits of each of its bytes (C1's
// U+009B is "\xc2\x9b", a stray byte 9B is "\x9b"). A backslash of the text
// is doubled where it stands before such an escape or before "x" and two hex
// digits, and only there: reading "\\" there as one backslash and "\xNN" as
// the byte gives back the text byte for byte, so two texts never look the
// same. `shows` is asked about each other character beyond ASCII; none means
// all of them are shown.
std::string reversibleText(std::string_view bytes, const std::function<bool(std::string_view)>& shows = {});

// True when reversibleText() leaves the text as it is, the common case.
bool reversiblePlain(std::string_view bytes);

}  // namespace torumek
