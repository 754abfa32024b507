#pragma once
#include <cstring>
#include <string>
#include <string_view>

namespace torumek {

// One entry of a Wine registry file (system.reg, user.reg, userdef.reg):
// a key header, or a value of the key above it. Views point into the text
// the file was parsed from.
struct RegistryEntry {
    enum class Kind { Key, Value };
    Kind kind;
    std::string_view key;   // the key path as Wine writes it, "Software\\Foo"
    std::string_view name;  // "\"Name\"", "@", or a "#class"-style attribute; empty for a key
    std::string_view data;  // after the "=", continued hex lines still as written
};

namespace registry_detail {

// Position just after the closing quote or bracket of a text opened at
// `from`, where a backslash escapes the next character; npos when the line
// ends first.
inline size_t closingPosition(std::string_view line, size_t from, char close) {
    while (from < line.size()) {
        const void* hit = std::memchr(line.data() + from, close, line.size() - from);
        if (!hit) return std::string_view::npos;
        const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - line.data());
        size_t backslashes = 0;
        while (at > backslashes && line[at - 1 - backslashes] == '\\') ++backslashes;
        if (backslashes % 2 == 0) return at + 1;
        from = at + 1;
    }
    return std::string_view::npos;
}

// Only hex-style data goes on over lines; a string ends with its quote,
// even when its last character is an escaped backslash.
inline bool isString(std::string_view data) {
    return !data.empty() && (data[0] == '"' || (data[0] == 's' && data.compare(0, 4, "str(") == 0));
}

// Walks a text line by line without copying it; CR LF and LF both end a line.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}
    bool done() const { return pos_ >= text_.size(); }
    size_t position() const { return pos_; }
    std::string_view next() {
        const char* start = text_.data() + pos_;
        const void* nl = std::memchr(start, '\n', text_.size() - pos_);
        const size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - text_.data()) : text_.size();
        std::string_view line = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace registry_detail

// Calls visit(const RegistryEntry&) for the keys and values of a registry
// file's text, in file order. Lines before the first key (the version line,
// comments, #arch=) and the times that Wine keeps on key headers and #time=
// lines are no part of any entry, so that a key touched without a change
// compares equal.
template <class Visit>
void forEachRegistryEntry(std::string_view text, Visit visit) {
    using namespace registry_detail;
    Lines lines(text);
    std::string_view key;
    bool inKey = false;
    while (!lines.done()) {
        const size_t lineStart = lines.position();
        const std::string_view line = lines.next();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const size_t close = closingPosition(line, 1, ']');
            key = close == std::string_view::npos ? line.substr(1) : line.substr(1, close - 2);
            inKey = true;
            visit(RegistryEntry{RegistryEntry::Kind::Key, key, {}, {}});
            continue;
        }
        // Most lines are values with a quoted name: only a "#" line is looked at further.
        if (!inKey || (line[0] == '#' && line.compare(0, 6, "#time=") == 0)) continue;

        size_t nameEnd = line[0] == '"' ? closingPosition(line, 1, '"') : line.find('=');
        if (nameEnd == std::string_view::npos) nameEnd = line.size();
        const std::string_view name = line.substr(0, nameEnd);
        const size_t dataStart = nameEnd < line.size() && line[nameEnd] == '=' ? nameEnd + 1 : nameEnd;
        std::string_view last = line;
        if (!isString(line.substr(dataStart)))
            while (!last.empty() && last.back() == '\\' && !lines.done()) last = lines.next();
        const size_t dataEnd = static_cast<size_t>(last.data() + last.size() - text.data());
        const size_t from = lineStart + dataStart;
        visit(RegistryEntry{RegistryEntry::Kind::Value, key, name,
                            from < dataEnd ? text.substr(from, dataEnd - from) : std::string_view()});
    }
}

// The same entries from a file read line by line: next(line) gives each line
// without its end and false at the end. Only the entry being visited is held,
// never the file: views point into buffers that the next line reuses.
template <class NextLine, class Visit>
void forEachRegistryEntryOfLines(NextLine next, Visit visit) {
    using namespace registry_detail;
    std::string line, key, name, data;
    bool inKey = false;
    while (next(line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const size_t close = closingPosition(line, 1, ']');
            key.assign(line, 1, close == std::string::npos ? std::string::npos : close - 2);
            inKey = true;
            visit(RegistryEntry{RegistryEntry::Kind::Key, key, {}, {}});
            continue;
        }
        if (!inKey || line.compare(0, 6, "#time=") == 0) continue;

        size_t nameEnd = line[0] == '"' ? closingPosition(line, 1, '"') : line.find('=');
        if (nameEnd == std::string::npos) nameEnd = line.size();
        const size_t dataStart = nameEnd < line.size() && line[nameEnd] == '=' ? nameEnd + 1 : nameEnd;
        const std::string_view lineView(line);
        if (isString(lineView.substr(dataStart)) || line.back() != '\\') {
            visit(RegistryEntry{RegistryEntry::Kind::Value, key, lineView.substr(0, nameEnd),
                                lineView.substr(dataStart)});
            continue;
        }
        // Continued lines, kept as written so that they compare as the
        // whole-text form does.
        name.assign(line, 0, nameEnd);
        data.assign(line, dataStart);
        bool more = true;
        while (more && next(line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            data += '\n';
            data += line;
            more = !line.empty() && line.back() == '\\';
        }
        visit(RegistryEntry{RegistryEntry::Kind::Value, key, name, data});
    }
}

// A value's data with its continuations joined: the "\" at the end of a
// line and the blanks that open the next one taken out.
std::string joinedData(std::string_view data);

// Two data views that differ only in where their lines were broken.
bool sameData(std::string_view a, std::string_view b);

}  // namespace torumek
