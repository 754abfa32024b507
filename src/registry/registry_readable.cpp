#include "registry/registry_readable.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>

#include "platform/cp932.h"
#include "registry/registry_data.h"
#include "registry/registry_file.h"
#include "registry/registry_line.h"

namespace torumek {

namespace {

bool ascii(std::string_view s) {
    // Eight bytes at a time: a check file's lines are a hundred bytes and more.
    size_t i = 0;
    for (std::uint64_t word = 0; i + 8 <= s.size(); i += 8) {
        std::memcpy(&word, s.data() + i, 8);
        if (word & 0x8080808080808080ULL) return false;
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    return true;
}

// An updated value's key and name, to find its old side by.
using PathAndName = std::pair<std::string_view, std::string_view>;
struct PathAndNameHash {
    size_t operator()(const PathAndName& k) const {
        const std::hash<std::string_view> h;
        return h(k.first) * 31 + h(k.second);
    }
};

// `text` as it stands before a closing `close`: each `close` of it after a
// backslash, and each run of backslashes before a `close` or at the end
// doubled, so that the first `close` after an even run (none) ends it.
void appendEscapedUpTo(std::string& out, std::string_view text, char close) {
    out.reserve(out.size() + text.size() + 2);
    // Plain runs go in whole; only backslashes and `close` are looked at one by one.
    size_t run = 0;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c != '\\' && c != close) {
            ++i;
            continue;
        }
        out.append(text, run, i - run);
        if (c == close) {
            out += '\\';
            out += c;
            run = ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] == '\\') ++end;
        const bool doubled = end == text.size() || text[end] == close;
        out.append(doubled ? 2 * (end - i) : end - i, '\\');
        run = i = end;
    }
    out.append(text, run);
}

// Key names hold no backslash: Wine's "\\\\" parts keys, and any other
// escape is a character's. A "]" of a name is "\]", so that the path ends
// at the first "]" alone.
std::string readablePath(std::string_view path) {
    std::string out;
    if (!printableAsciiNameText(path, out)) out = utf8OfUtf16(registryNameText(path));
    if (out.find(']') == std::string::npos) return out;
    std::string escaped;
    for (char c : out) {
        if (c == ']') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The characters themselves between quotes, control characters too: where
// the line is shown, each is escaped in that place's one form. A quote of
// the text is "\"", so that the first quote alone ends it.
std::string quotedText(const std::u16string& text) {
    std::string out(1, '"');
    appendEscapedUpTo(out, utf8OfUtf16(text), '"');
    out += '"';
    return out;
}

// Printable ASCII between quotes, as quotedText() would show it, after `lead`.
std::string quotedAscii(std::string_view text, std::string_view lead = {}) {
    std::string out;
    out.reserve(lead.size() + text.size() + 2);
    out += lead;
    out += '"';
    appendEscapedUpTo(out, text, '"');
    out += '"';
    return out;
}

std::string readableName(std::string_view name) {
    if (name == "@") return "@";
    if (name.empty() || name[0] != '"') return std::string(name);
    std::string text;
    if (printableAsciiNameText(name, text)) return quotedAscii(text);
    return quotedText(registryNameText(name));
}

std::string hexBytes(const std::vector<unsigned char>& bytes) {
    std::string out;
    char b[4];
    for (unsigned char c : bytes) {
        (void)std::snprintf(b, sizeof b, out.empty() ? "%02x" : " %02x", c);
        out += b;
    }
    return out;
}

std::uint64_t littleEndian(const std::vector<unsigned char>& bytes) {
    std::uint64_t v = 0;
    for (size_t i = bytes.size(); i-- > 0;) v = (v << 8) | bytes[i];
    return v;
}

std::u16string utf16Of(const std::vector<unsigned char>& bytes) {
    std::u16string out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) out += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    return out;
}

std::string stringByType(unsigned type, std::u16string text) {
    if (type == 7) {
        // Wine writes the list without its closing empty string, so one NUL
        // ends the last string; every NUL before it parts two strings, and
        // an empty string among them is shown too.
        if (!text.empty() && text.back() == u'\0') text.pop_back();
        std::string out = std::string(registryTypeName(7)) + " [";
        for (size_t start = 0; !text.empty() && start <= text.size();) {
            size_t end = text.find(u'\0', start);
            if (end == std::u16string::npos) end = text.size();
            out += (start == 0 ? "" : ", ") + quotedText(text.substr(start, end - start));
            start = end + 1;
        }
        return out + "]";
    }
    while (!text.empty() && text.back() == u'\0') text.pop_back();
    return std::string(registryTypeName(type == 2 ? 2 : 1)) + " " + quotedText(text);
}

}  // namespace

std::string readableRegistryData(std::string_view wineData) {
    // Most values are plain strings: no UTF-16 on the way.
    std::string text;
    if (wineData.size() >= 2 && wineData.front() == '"' && wineData.back() == '"' &&
        printableAsciiNameText(wineData, text))
        return quotedAscii(text, "REG_SZ ");
    const std::optional<RegistryData> d = parseRegistryData(wineData);
    if (!d) return std::string(wineData);
    if (d->form == RegistryData::Form::String && (d->type == 1 || d->type == 2 || d->type == 7))
        return stringByType(d->type, std::u16string(d->text.begin(), d->text.end()));
    if (d->form == RegistryData::Form::String)
        return "type " + std::to_string(d->type) + " " + quotedText({d->text.begin(), d->text.end()});
    char number[64];
    if ((d->type == 4 && d->bytes.size() == 4) || (d->type == 11 && d->bytes.size() == 8)) {
        const std::uint64_t v = littleEndian(d->bytes);
        (void)std::snprintf(
            number, sizeof number,
            d->type == 4 ? "REG_DWORD 0x%08" PRIx64 " (%" PRIu64 ")" : "REG_QWORD 0x%016" PRIx64 " (%" PRIu64 ")", v,
            v);
        return number;
    }
    if ((d->type == 1 || d->type == 2 || d->type == 7) && d->bytes.size() % 2 == 0)
        return stringByType(d->type, utf16Of(d->bytes));
    switch (d->type) {
        case 0:
        case 3: return std::string(registryTypeName(d->type)) + " " + hexBytes(d->bytes);
        default: (void)std::snprintf(number, sizeof number, "type 0x%x ", d->type); return number + hexBytes(d->bytes);
    }
}

std::vector<ReadableRegistryChange> readableRegistryChangeRows(const std::vector<Bytes>& checkFileLines) {
    const std::string tags[] = {"追加 =", "更新 =", "削除 ="};
    const Bytes cpTags[] = {sj(tags[0]), sj(tags[1]), sj(tags[2])};
    std::vector<ReadableRegistryChange> out;
    std::vector<std::optional<RegistryLineParts>> parsed;
    parsed.reserve(checkFileLines.size());
    // The UTF-8 of lines beyond ASCII, which their views need; ASCII reads
    // the same in CP932 and UTF-8 and is viewed where it stands.
    std::vector<std::string> converted(checkFileLines.size());
    for (size_t i = 0; i < checkFileLines.size(); ++i) {
        const Bytes& line = checkFileLines[i];
        std::optional<RegistryLineParts> p;
        for (int t = 0; t < 3 && !p; ++t)
            if (line.compare(0, cpTags[t].size(), cpTags[t]) == 0) {
                const std::string_view rest = std::string_view(line).substr(cpTags[t].size());
                if (ascii(rest)) {
                    p = splitRegistryLine(t, rest);
                } else {
                    converted[i] = cp932ToUtf8Lossy(rest);
                    p = splitRegistryLine(t, converted[i]);
                }
            }
        parsed.push_back(p);
    }
    // The old side of each updated value: the first deletion of the same
    // key and name after it.
    std::unordered_map<PathAndName, std::vector<size_t>, PathAndNameHash> deletions;
    for (size_t i = 0; i < parsed.size(); ++i)
        if (parsed[i] && !parsed[i]->isKey && parsed[i]->tag == 2)
            deletions[{parsed[i]->path, parsed[i]->name}].push_back(i);
    std::vector<bool> taken(parsed.size(), false);
    std::vector<std::optional<std::string_view>> oldData(parsed.size());
    for (size_t i = 0; i < parsed.size(); ++i) {
        if (!parsed[i] || parsed[i]->isKey || parsed[i]->tag != 1) continue;
        auto found = deletions.find({parsed[i]->path, parsed[i]->name});
        if (found == deletions.end()) continue;
        for (size_t d : found->second)
            if (d > i && !taken[d]) {
                taken[d] = true;
                oldData[i] = parsed[d]->data;
                break;
            }
    }
    for (size_t i = 0; i < parsed.size(); ++i) {
        if (taken[i]) continue;
        ReadableRegistryChange row;
        if (!parsed[i]) {
            row.text = cp932ToUtf8Lossy(checkFileLines[i]);
            out.push_back(std::move(row));
            continue;
        }
        const RegistryLineParts& p = *parsed[i];
        row.kind = p.tag;
        row.key = readablePath(p.path);
        if (!p.isKey) {
            row.name = readableName(p.name);
            if (!p.data.empty() || p.name.empty() || p.name[0] != '#') row.data = readableRegistryData(p.data);
            if (oldData[i]) row.oldData = readableRegistryData(*oldData[i]);
        }
        std::string line;
        line.reserve(tags[p.tag].size() + row.key.size() + row.name.size() + (row.data ? row.data->size() : 0) +
                     (row.oldData ? row.oldData->size() : 0) + 16);
        line += tags[p.tag];
        line += '[';
        line += row.key;
        line += ']';
        if (!p.isKey) {
            line += ' ';
            line += row.name;
            if (row.data) {
                line += " = ";
                line += *row.data;
            }
            if (row.oldData) {
                line += " (was ";
                line += *row.oldData;
                line += ')';
            }
        }
        row.text = std::move(line);
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<std::string> readableRegistryLines(const std::vector<Bytes>& checkFileLines) {
    std::vector<std::string> out;
    for (ReadableRegistryChange& row : readableRegistryChangeRows(checkFileLines)) out.push_back(std::move(row.text));
    return out;
}

}  // namespace torumek
