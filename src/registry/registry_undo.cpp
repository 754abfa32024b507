#include "registry/registry_undo.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <optional>

#include "registry/registry_data.h"

namespace torumek {

namespace {

std::u16string ascii(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// registryNameText(), the common name taken without decoding it twice.
std::u16string nameText(std::string_view name) {
    std::string plain;
    if (printableAsciiNameText(name, plain)) return ascii(plain);
    return registryNameText(name);
}

// Wine's key path as regedit's: single backslashes, escapes decoded. Key
// names hold no backslash, so every one left parts two keys.
std::u16string keyPath(std::string_view hive, std::string_view key) {
    std::string path(hive);
    if (!key.empty()) {
        path += "\\\\";
        path += key;
    }
    return nameText(path);
}

std::u16string quoted(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 8 + 2);
    out += u'"';
    for (char16_t c : text) {
        if (c == u'\\' || c == u'"') out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

std::u16string valueName(std::string_view name) {
    if (name == "@") return u"@";
    return quoted(nameText(name));
}

std::u16string hexList(unsigned type, const std::vector<unsigned char>& bytes) {
    char prefix[24];
    (void)std::snprintf(prefix, sizeof prefix, type == 3 ? "hex:" : "hex(%x):", type);
    std::u16string out = ascii(prefix);
    char b[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        (void)std::snprintf(b, sizeof b, i ? ",%02x" : "%02x", bytes[i]);
        out += ascii(b);
    }
    return out;
}

// regedit's form of Wine's data; nullopt when it has none of Wine's forms.
std::optional<std::u16string> regeditData(std::string_view wineData) {
    // A plain string, the most common data, as it stands.
    std::string common;
    if (wineData.size() >= 2 && wineData.front() == '"' && wineData.back() == '"' &&
        printableAsciiNameText(wineData, common))
        return quoted(ascii(common));
    const std::optional<RegistryData> d = parseRegistryData(wineData);
    if (!d) return std::nullopt;
    if (d->form == RegistryData::Form::Dword) return ascii(wineData);
    if (d->form == RegistryData::Form::Hex) return hexList(d->type, d->bytes);
    const std::u16string text(d->text.begin(), d->text.end());
    bool plain = d->type == 1;
    for (char16_t c : text) plain = plain && c != 0 && c != u'\r' && c != u'\n';
    if (plain) return quoted(text);
    // In a version 5 file hex(N) of a string type is UTF-16LE; Wine leaves
    // out the data's last NUL, the one that also ends a REG_MULTI_SZ list.
    std::vector<unsigned char> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<unsigned char>(c & 0xFF));
        bytes.push_back(static_cast<unsigned char>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return hexList(d->type, bytes);
}

// A name regedit cannot read back as it stands: a line of a version 5 file
// ends at CR or LF, and its text at NUL.
bool carriable(const std::u16string& text) {
    for (char16_t c : text)
        if (c == u'\r' || c == u'\n' || c == 0) return false;
    return true;
}

// Wine's own text in a comment: ASCII, every other byte as "\x" and two hex
// digits, so that no byte of it can end the comment.
std::u16string commentText(std::string_view wine) {
    std::u16string out;
    out.reserve(wine.size());
    for (char c : wine) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            out += static_cast<char16_t>(b);
            continue;
        }
        char escape[8];
        (void)std::snprintf(escape, sizeof escape, "\\x%02x", b);
        out += ascii(escape);
    }
    return out;
}

// The entry a change would have been, in Wine's escaped form, as a comment.
std::u16string notUndone(const RegistryChange& c, std::string_view hive) {
    std::string path(hive);
    if (!c.key.empty()) path += "\\\\" + c.key;
    std::string entry;
    switch (c.kind) {
        case RegistryChange::Kind::KeyAdded: entry = "[-" + path + "]"; break;
        case RegistryChange::Kind::KeyDeleted: entry = "[" + path + "]"; break;
        case RegistryChange::Kind::ValueAdded: entry = "[" + path + "] " + c.name + "=-"; break;
        default: entry = "[" + path + "] " + c.name + (c.oldData.empty() ? "" : "=" + c.oldData);
    }
    return u"; not undone: " + commentText(entry);
}

bool under(std::string_view key, std::string_view parent) {
    return key.size() > parent.size() + 1 && key.compare(0, parent.size(), parent) == 0 &&
           key.compare(parent.size(), 2, "\\\\") == 0;
}

}  // namespace

std::vector<std::u16string> registryUndoLines(const std::vector<RegistryChange>& changes, std::string_view hive,
                                              bool withHeader, std::vector<RegistryChange>* leftOut) {
    std::vector<std::u16string> lines;
    if (withHeader) lines = {u"Windows Registry Editor Version 5.00", u""};
    auto leaveOut = [&](const RegistryChange& c) {
        lines.push_back(notUndone(c, hive));
        if (leftOut) leftOut->push_back(c);
    };
    std::vector<std::string_view> addedKeys;
    for (const RegistryChange& c : changes)
        if (c.kind == RegistryChange::Kind::KeyAdded) {
            bool covered = false;
            for (std::string_view k : addedKeys) covered = covered || under(c.key, k);
            if (covered) continue;
            if (!carriable(keyPath(hive, c.key))) {
                leaveOut(c);
                continue;
            }
            addedKeys.push_back(c.key);
            lines.push_back(u"[-" + keyPath(hive, c.key) + u"]");
            lines.push_back(u"");
        }
    auto goneWithAKey = [&](std::string_view key) {
        for (std::string_view k : addedKeys)
            if (key == k || under(key, k)) return true;
        return false;
    };
    // Deleted keys first, so that a parent comes back before its values.
    std::string open;
    bool opened = false;
    // The last key looked at, with its path: a section opens for the key
    // that was just found namable.
    std::optional<std::string_view> lastKey;
    std::u16string lastPath;
    bool lastNamable = true;
    auto pathOf = [&](std::string_view key) -> const std::u16string& {
        if (lastKey != key) {
            lastKey = key;
            lastPath = keyPath(hive, key);
            lastNamable = carriable(lastPath);
        }
        return lastPath;
    };
    auto section = [&](const std::string& key) {
        if (opened && open == key) return;
        if (opened) lines.push_back(u"");
        open = key;
        opened = true;
        const std::u16string& path = pathOf(key);
        std::u16string head;
        head.reserve(path.size() + 2);
        head += u'[';
        head += path;
        head += u']';
        lines.push_back(std::move(head));
    };
    // A key regedit cannot name: none of its changes can be undone.
    auto namable = [&](std::string_view key) {
        pathOf(key);
        return lastNamable;
    };
    for (const RegistryChange& c : changes)
        if (c.kind == RegistryChange::Kind::KeyDeleted) {
            if (namable(c.key))
                section(c.key);
            else
                leaveOut(c);
        }
    for (const RegistryChange& c : changes) {
        if (c.isKey() || goneWithAKey(c.key)) continue;
        // Wine's #class and #link are no values regedit can set.
        if (!namable(c.key) || (!c.name.empty() && c.name[0] == '#') ||
            (c.name != "@" && !carriable(registryNameText(c.name)))) {
            leaveOut(c);
            continue;
        }
        if (c.kind == RegistryChange::Kind::ValueAdded) {
            section(c.key);
            lines.push_back(valueName(c.name) + u"=-");
            continue;
        }
        const std::optional<std::u16string> data = regeditData(c.oldData);
        if (!data) {
            leaveOut(c);
            continue;
        }
        section(c.key);
        lines.push_back(valueName(c.name) + u"=" + *data);
    }
    if (opened) lines.push_back(u"");
    return lines;
}

std::string utf16leFile(const std::vector<std::u16string>& lines) {
    size_t units = 1;
    for (const std::u16string& line : lines) units += line.size() + 2;
    std::string out(2 * units, '\0');
    size_t at = 0;
    auto put = [&](char16_t c) {
        out[at++] = static_cast<char>(c & 0xFF);
        out[at++] = static_cast<char>(c >> 8);
    };
    put(u'\uFEFF');
    for (const std::u16string& line : lines) {
        if constexpr (std::endian::native == std::endian::little) {
            // The units' bytes are already in file order: each line goes in whole.
            std::memcpy(out.data() + at, line.data(), 2 * line.size());
            at += 2 * line.size();
        } else {
            for (char16_t c : line) put(c);
        }
        put(u'\r');
        put(u'\n');
    }
    return out;
}

}  // namespace torumek
