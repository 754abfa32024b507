/*
 * Walks CP932 text one whole character at a time, so positions, counts and cuts fall on character
 * boundaries. The length helper never steps past the end of the text, and the searching, cutting
 * and case-folding functions here all rest on that.
 */
#include "platform/cp932_text.h"

namespace torumek {

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += cp932CharacterLength(text, pos)) ++count;
    return count;
}

std::size_t findText(std::string_view text, std::string_view needle, std::size_t from) {
    std::size_t pos = 0;
    while (pos < from && pos < text.size()) pos += cp932CharacterLength(text, pos);
    // Byte search for speed; a hit that starts inside a character is passed over.
    for (;;) {
        // The hit may be a trail byte. With the bytes 83 5C 5C and the needle 5C, the first hit is
        // 1, but stepping goes from 0 to 2, so the search resumes at 2 and returns 2.
        const std::size_t hit = text.find(needle, pos);
        if (hit == std::string_view::npos) return hit;
        while (pos < hit) pos += cp932CharacterLength(text, pos);
        if (pos == hit) return hit;
    }
}

std::size_t skipCharacters(std::string_view text, std::size_t pos, std::size_t count) {
    for (std::size_t i = 0; i < count && pos < text.size(); ++i) pos += cp932CharacterLength(text, pos);
    return pos < text.size() ? pos : text.size();
}

Bytes charactersAt(std::string_view text, std::size_t first, std::size_t count) {
    const std::size_t begin = skipCharacters(text, 0, first);
    const std::size_t end = skipCharacters(text, begin, count);
    return Bytes(text.substr(begin, end - begin));
}

Bytes lastCharacters(std::string_view text, std::size_t count) {
    const std::size_t total = characterCount(text);
    // Keeps the unsigned subtraction below from wrapping when fewer than `count` characters exist.
    if (total <= count) return Bytes(text);
    return Bytes(text.substr(skipCharacters(text, 0, total - count)));
}

namespace {

Bytes foldAscii(std::string_view text, char from, char to) {
    Bytes out(text);
    for (std::size_t pos = 0; pos < out.size();) {
        const std::size_t len = cp932CharacterLength(out, pos);
        // The length test spares trail bytes: in 83 61 the 61 is not the letter "a".
        if (len == 1 && out[pos] >= from && out[pos] <= from + 25) out[pos] = static_cast<char>(out[pos] - from + to);
        pos += len;
    }
    return out;
}

}  // namespace

Bytes upperAscii(std::string_view text) { return foldAscii(text, 'a', 'A'); }

Bytes lowerAscii(std::string_view text) { return foldAscii(text, 'A', 'a'); }

}  // namespace torumek
