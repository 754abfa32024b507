#pragma once
#include <string_view>

namespace torumek {

// Where the section header in a line ends, "[windows]" of " [windows] ; x";
// npos when the line is no header.
inline std::size_t iniHeaderEnd(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] != '[') return std::string_view::npos;
    const std::size_t end = line.find(']', start);
    return end == std::string_view::npos ? end : end + 1;
}

// The header a line opens, "[windows]"; empty when the line is no header.
inline std::string_view iniSectionHeader(std::string_view line) {
    const std::size_t end = iniHeaderEnd(line);
    if (end == std::string_view::npos) return {};
    const std::size_t start = line.find('[');
    return line.substr(start, end - start);
}

}  // namespace torumek
