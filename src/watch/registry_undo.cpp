/*
 * Turns a list of registry changes into the lines of a regedit version 5 file that undoes them,
 * and encodes such lines as UTF-16LE bytes. registryUndoLines goes over the changes three times:
 * keys to remove, keys to bring back, then values, each under a heading for its key. Names and
 * paths pass through nameText and old data through regeditData; when that gives nothing, the
 * value's line becomes a comment.
 */
#include "watch/registry_undo.h"

#include <cstdio>
#include <optional>

#include "store/registry_data.h"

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
    // Joined with Wine's doubled backslash because the whole path is decoded afterwards: Software
    // under HKEY_USERS\\.Default comes out as HKEY_USERS\.Default\Software. An empty key stands
    // for the hive itself and adds no separator.
    std::string path(hive);
    if (!key.empty()) {
        path += "\\\\";
        path += key;
    }
    return nameText(path);
}

std::u16string quoted(const std::u16string& text) {
    std::u16string out = u"\"";
    for (char16_t c : text) {
        if (c == u'\\' || c == u'"') out += u'\\';
        out += c;
    }
    return out + u"\"";
}

std::u16string valueName(std::string_view name) {
    // @ is the key's default value and must stay unquoted; in quotes it would name an ordinary
    // value called @.
    if (name == "@") return u"@";
    return quoted(nameText(name));
}

// Type 3 is plain hex:, other types carry their number in hexadecimal, so type 7 with bytes 61 00
// gives hex(7):61,00.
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
    // Only a type 1 string without NUL, CR or LF fits in quotes on one line. Other text goes out
    // as bytes, low byte first, so a type 2 string %A becomes hex(2):25,00,41,00,00,00.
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

// Strictly below: the doubled backslash must follow the parent's name, so Software\\Foo is under
// Software, but Software2 and Software itself are not.
bool under(std::string_view key, std::string_view parent) {
    return key.size() > parent.size() + 1 && key.compare(0, parent.size(), parent) == 0 &&
           key.compare(parent.size(), 2, "\\\\") == 0;
}

}  // namespace

std::vector<std::u16string> registryUndoLines(const std::vector<RegistryChange>& changes, std::string_view hive,
                                              bool withHeader) {
    std::vector<std::u16string> lines;
    if (withHeader) lines = {u"Windows Registry Editor Version 5.00", u""};
    std::vector<std::string_view> addedKeys;
    for (const RegistryChange& c : changes)
        if (c.kind == RegistryChange::Kind::KeyAdded) {
            // Removing a key takes its subkeys along, so a key below one already listed gets no
            // line.
            bool covered = false;
            for (std::string_view k : addedKeys) covered = covered || under(c.key, k);
            if (covered) continue;
            addedKeys.push_back(c.key);
            lines.push_back(u"[-" + keyPath(hive, c.key) + u"]");
            lines.push_back(u"");
        }
    // Values in or below a removed key need no lines; writing them would open a section that
    // creates the key again.
    auto goneWithAKey = [&](std::string_view key) {
        for (std::string_view k : addedKeys)
            if (key == k || under(key, k)) return true;
        return false;
    };
    // Deleted keys first, so that a parent comes back before its values.
    std::string open;
    // Needed beside open because an empty key is valid, the hive's root, and would otherwise match
    // before a heading exists.
    bool opened = false;
    auto section = [&](const std::string& key) {
        if (opened && open == key) return;
        if (opened) lines.push_back(u"");
        open = key;
        opened = true;
        std::u16string head(1, u'[');
        head += keyPath(hive, key);
        head += u']';
        lines.push_back(std::move(head));
    };
    for (const RegistryChange& c : changes)
        if (c.kind == RegistryChange::Kind::KeyDeleted) section(c.key);
    for (const RegistryChange& c : changes) {
        if (c.isKey() || goneWithAKey(c.key)) continue;
        section(c.key);
        if (!c.name.empty() && c.name[0] == '#') {
            lines.push_back(u"; not written back: " + ascii(c.name));
            continue;
        }
        if (c.kind == RegistryChange::Kind::ValueAdded) {
            lines.push_back(valueName(c.name) + u"=-");
            continue;
        }
        const std::optional<std::u16string> data = regeditData(c.oldData);
        if (data)
            lines.push_back(valueName(c.name) + u"=" + *data);
        else
            lines.push_back(u"; not written back: " + valueName(c.name) + u"=" + ascii(c.oldData));
    }
    if (opened) lines.push_back(u"");
    return lines;
}

std::string utf16leFile(const std::vector<std::u16string>& lines) {
    // One unit for the byte-order mark and two for each line's CR LF. put() checks no bounds, so
    // this count must match what is written below: a single line ab takes 1 + 2 + 2 = 5 units, 10
    // bytes.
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
        for (char16_t c : line) put(c);
        put(u'\r');
        put(u'\n');
    }
    return out;
}

}  // namespace torumek
