/*
 * Checks and takes apart absolute DOS paths, makes names printable, and matches names against
 * wildcards. Paths and printable names are scanned with lead and trail bytes paired, so a 5C that
 * ends a character is not taken for a separator. Wildcard matching folds ASCII case first, then
 * compares name and extension separately.
 */
#include "platform/dos_path.h"

#include <cctype>

#include "platform/cp932_text.h"

namespace torumek {

std::optional<DosPath> parseDosPath(std::string_view path) {
    if (path.size() < 3 || !std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':' || path[2] != '\\')
        return std::nullopt;
    DosPath out{static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))), {}};
    Bytes current;
    bool any = false;
    auto finish = [&](bool last) -> bool {
        // An empty component in the middle fails, so "C:\A\\B" is refused, while "C:\A\" gives
        // just "A" and "C:\" gives no components.
        if (current.empty()) return last;  // only a trailing "\" may leave it empty
        if (current == "." || current == "..") return false;
        out.components.push_back(current);
        current.clear();
        return true;
    };
    for (size_t i = 3; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        any = true;
        if (cp932CharacterLength(path, i) == 2) {
            // A lead byte takes the next byte only when it can end a
            // character: "\x81/" must not hide a "/" in a component.
            if (!isCp932TrailByte(static_cast<unsigned char>(path[i + 1]))) return std::nullopt;
            current += path[i];
            current += path[++i];
            continue;
        }
        if (c == 0 || c == '/') return std::nullopt;
        if (c == '\\') {
            if (!finish(false)) return std::nullopt;
            continue;
        }
        current += static_cast<char>(c);
    }
    if (any && !finish(true)) return std::nullopt;
    return out;
}

Bytes listableName(std::string_view name) {
    static const char kHex[] = "0123456789ABCDEF";
    Bytes out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (isCp932LeadByte(c) && i + 1 < name.size() && isCp932TrailByte(static_cast<unsigned char>(name[i + 1]))) {
            out += name[i];
            out += name[++i];
        } else if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') {
            out += '/';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

namespace {

// Matches one part (name or extension) with "*" and "?".
bool matchPart(std::string_view pat, std::string_view s) {
    // On a mismatch the latest "*" takes one more byte and matching restarts after it. For "A*C"
    // against "ABCC" the star first takes "B", then "BC", which lets the last "C" match the end.
    size_t p = 0, i = 0, starP = std::string_view::npos, starI = 0;
    while (i < s.size()) {
        if (p < pat.size() && (pat[p] == '?' || pat[p] == s[i])) {
            ++p;
            ++i;
        } else if (p < pat.size() && pat[p] == '*') {
            starP = p++;
            starI = i;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            i = ++starI;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    return p == pat.size();
}

void splitAtLastDot(std::string_view s, std::string_view& base, std::string_view& ext, bool& hasDot) {
    size_t dot = s.rfind('.');
    hasDot = dot != std::string_view::npos;
    base = hasDot ? s.substr(0, dot) : s;
    ext = hasDot ? s.substr(dot + 1) : std::string_view{};
}

}  // namespace

bool dosWildcardMatch(std::string_view pattern, std::string_view name) {
    Bytes pat = upperAscii(pattern), nm = upperAscii(name);
    // "*" needs this shortcut, because a pattern without a dot is otherwise refused for every name
    // that has one.
    if (pat == "*.*" || pat == "*") return true;
    std::string_view pb, pe, nb, ne;
    bool pDot = false, nDot = false;
    splitAtLastDot(pat, pb, pe, pDot);
    splitAtLastDot(nm, nb, ne, nDot);
    if (!pDot) return !nDot && matchPart(pb, nb);
    // A name without a dot has an empty extension here, so "README.*" and "README." both match
    // "README", but "README.?" does not.
    return matchPart(pb, nb) && matchPart(pe, ne);
}

}  // namespace torumek
