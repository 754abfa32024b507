/*
 * Walks CP932 text one whole character at a time for searching, skipping and upper-casing.
 * characterLength decides each step, and a step is right only from a character boundary, so the
 * walks begin at the start of the text or at a position the caller knows to be one.
 */
#include "browser/cp932_text.h"

#include <vector>

#include "platform/cp932.h"

namespace torumek {

namespace {
std::size_t characterLength(std::string_view text, std::size_t pos) {
    // A lead byte that is the last byte counts as one, so a step never passes the end.
    if (isCp932LeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) return 2;
    return 1;
}
}  // namespace

std::size_t findText(std::string_view text, std::string_view needle, std::size_t from) {
    std::size_t pos = 0;
    while (pos < from && pos < text.size()) pos += characterLength(text, pos);
    // A needle longer than what is left ends the search; an empty needle matches at the first
    // position tried.
    for (; pos + needle.size() <= text.size(); pos += characterLength(text, pos)) {
        if (text.compare(pos, needle.size(), needle) == 0) return pos;
    }
    return std::string_view::npos;
}

std::size_t skipCharacters(std::string_view text, std::size_t pos, std::size_t count) {
    for (std::size_t i = 0; i < count && pos < text.size(); ++i) pos += characterLength(text, pos);
    return pos < text.size() ? pos : text.size();
}

Bytes lastCharacters(std::string_view text, std::size_t count) {
    std::vector<std::size_t> starts;
    for (std::size_t pos = 0; pos < text.size(); pos += characterLength(text, pos)) starts.push_back(pos);
    if (starts.size() <= count) return Bytes(text);
    return Bytes(text.substr(starts[starts.size() - count]));
}

Bytes upperAscii(std::string_view text) {
    Bytes out(text);
    for (std::size_t pos = 0; pos < out.size();) {
        const std::size_t len = characterLength(out, pos);
        if (len == 1 && out[pos] >= 'a' && out[pos] <= 'z') out[pos] = static_cast<char>(out[pos] - 'a' + 'A');
        pos += len;
    }
    return out;
}

}  // namespace torumek
