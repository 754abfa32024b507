#include "registry/registry_file.h"

namespace torumek {

namespace {

// Next character of data as joined, from position i on; advances i. A "\"
// that ends a line and the indentation after it give nothing, and any other
// line end is one "\n", whether the file ends its lines with CR LF or LF.
bool nextJoined(std::string_view d, size_t& i, char& c) {
    while (i < d.size()) {
        if (d[i] == '\r' && i + 1 < d.size() && d[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (d[i] == '\\') {
            size_t j = i + 1;
            if (j < d.size() && d[j] == '\r') ++j;
            if (j < d.size() && d[j] == '\n') {
                ++j;
                while (j < d.size() && (d[j] == ' ' || d[j] == '\t')) ++j;
                i = j;
                continue;
            }
        }
        c = d[i++];
        return true;
    }
    return false;
}

}  // namespace

std::string joinedData(std::string_view data) {
    if (registry_detail::isString(data)) return std::string(data);
    std::string out;
    out.reserve(data.size());
    size_t i = 0;
    char c = 0;
    while (nextJoined(data, i, c)) out += c;
    return out;
}

bool sameData(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (registry_detail::isString(a) || registry_detail::isString(b)) return false;
    size_t i = 0, j = 0;
    char ca = 0, cb = 0;
    while (true) {
        const bool moreA = nextJoined(a, i, ca);
        const bool moreB = nextJoined(b, j, cb);
        if (moreA != moreB) return false;
        if (!moreA) return true;
        if (ca != cb) return false;
    }
}

}  // namespace torumek
