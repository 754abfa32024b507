/*
 * Joins hive, key, name and data into one line and takes such a line apart again, so a change to
 * the brackets, space or "=" on one side must be made on the other.
 */
#include "registry/registry_line.h"

#include <string>

#include "registry/registry_file.h"
#include "registry/wine_escapes.h"

namespace torumek {

using registry_detail::closingPosition;

Bytes registryLineText(std::string_view hive, std::string_view key, std::string_view name, std::string_view data,
                       bool isKey) {
    std::string text;
    text.reserve(hive.size() + key.size() + name.size() + data.size() + 8);
    text += '[';
    text += hive;
    if (!key.empty()) {
        text += "\\\\";
        text += key;
    }
    text += ']';
    if (!isKey) {
        text += ' ';
        text += name;
        if (!data.empty() || name.empty() || name[0] != '#') {
            text += '=';
            text += data;
        }
    }
    return wineEscapesToCp932(text);
}

std::optional<RegistryLineParts> splitRegistryLine(int tag, std::string_view rest) {
    if (rest.empty() || rest[0] != '[') return std::nullopt;
    const size_t close = closingPosition(rest, 1, ']');
    if (close == std::string_view::npos) return std::nullopt;
    RegistryLineParts p;
    p.tag = tag;
    // `close` is the place just past the bracket: for "[ab]" it is 4, and the path is the 2 bytes
    // from 1.
    p.path = rest.substr(1, close - 2);
    if (close == rest.size()) return p;
    if (rest[close] != ' ') return std::nullopt;
    const std::string_view value = rest.substr(close + 1);
    // A quoted name may hold "=", so it ends past its closing quote: "a=b"=1 gives nameEnd 5 and
    // data 1. A bare name ends at the first "=".
    size_t nameEnd = value.empty() || value[0] != '"' ? value.find('=') : closingPosition(value, 1, '"');
    // Without that end, all the rest is the name and the data stays empty.
    if (nameEnd == std::string_view::npos) nameEnd = value.size();
    p.isKey = false;
    p.name = value.substr(0, nameEnd);
    if (nameEnd < value.size() && value[nameEnd] == '=') p.data = value.substr(nameEnd + 1);
    return p;
}

}  // namespace torumek
