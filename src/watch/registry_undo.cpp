#include "watch/registry_undo.h"

#include <cstdio>

#include "store/registry_data.h"

namespace torumek {

namespace {

// Wine's "\\\\" between keys as regedit's single backslash.
std::string keyPath(std::string_view hive, std::string_view key) {
    std::string path(hive);
    if (!key.empty()) {
        path += "\\\\";
        path += key;
    }
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        out += path[i];
        if (path[i] == '\\' && i + 1 < path.size() && path[i + 1] == '\\') ++i;
    }
    return out;
}

bool isAscii(const std::vector<char16_t>& text) {
    for (char16_t c : text)
        if (c >= 0x80 || c == 0) return false;
    return true;
}

std::string hexList(const std::string& prefix, const std::vector<unsigned char>& bytes) {
    std::string out = prefix;
    char b[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(b, sizeof b, "%02x", bytes[i]);
        if (i) out += ',';
        out += b;
    }
    return out;
}

std::string typedHex(unsigned type, const std::vector<unsigned char>& bytes) {
    char p[24];
    std::snprintf(p, sizeof p, type == 3 ? "hex:" : "hex(%x):", type);
    return hexList(p, bytes);
}

// regedit's form of Wine's data; nullopt when regedit cannot take it back.
std::optional<std::string> regeditData(std::string_view wineData) {
    const std::optional<RegistryData> d = parseRegistryData(wineData);
    if (!d) return std::nullopt;
    if (d->form == RegistryData::Form::Dword) return std::string(wineData);
    if (d->form == RegistryData::Form::Hex) return typedHex(d->type, d->bytes);
    if (d->type == 1 && isAscii(d->text)) {
        std::string out = "\"";
        for (char16_t c : d->text) {
            if (c == '\\' || c == '"') out += '\\';
            out += static_cast<char>(c);
        }
        return out + "\"";
    }
    std::vector<unsigned char> bytes;
    if (d->type == 1) {
        // An ANSI file's hex(1) is taken byte for byte: UTF-16LE keeps every character.
        for (char16_t c : d->text) {
            bytes.push_back(static_cast<unsigned char>(c & 0xFF));
            bytes.push_back(static_cast<unsigned char>(c >> 8));
        }
        bytes.push_back(0);
        bytes.push_back(0);
        return typedHex(1, bytes);
    }
    // REG_EXPAND_SZ and REG_MULTI_SZ in an ANSI file are ANSI text.
    for (char16_t c : d->text) {
        if (c >= 0x80) return std::nullopt;
        bytes.push_back(static_cast<unsigned char>(c));
    }
    // Wine leaves out the data's last NUL, the one that ends the list of a
    // REG_MULTI_SZ too.
    bytes.push_back(0);
    return typedHex(d->type, bytes);
}

bool under(std::string_view key, std::string_view parent) {
    return key.size() > parent.size() + 1 && key.compare(0, parent.size(), parent) == 0 &&
           key.compare(parent.size(), 2, "\\\\") == 0;
}

}  // namespace

std::vector<Bytes> registryUndoLines(const std::vector<RegistryChange>& changes, std::string_view hive,
                                     bool withHeader) {
    std::vector<Bytes> lines;
    if (withHeader) lines = {"REGEDIT4", ""};
    std::vector<std::string_view> addedKeys;
    for (const RegistryChange& c : changes)
        if (c.kind == RegistryChange::Kind::KeyAdded) {
            bool covered = false;
            for (std::string_view k : addedKeys) covered = covered || under(c.key, k);
            if (covered) continue;
            addedKeys.push_back(c.key);
            lines.push_back("[-" + keyPath(hive, c.key) + "]");
            lines.push_back("");
        }
    auto goneWithAKey = [&](std::string_view key) {
        for (std::string_view k : addedKeys)
            if (key == k || under(key, k)) return true;
        return false;
    };
    // Deleted keys first, so that a parent comes back before its values.
    std::string open;
    auto section = [&](const std::string& key) {
        if (open == key) return;
        if (!open.empty()) lines.push_back("");
        open = key;
        lines.push_back("[" + keyPath(hive, key) + "]");
    };
    for (const RegistryChange& c : changes)
        if (c.kind == RegistryChange::Kind::KeyDeleted) section(c.key);
    for (const RegistryChange& c : changes) {
        if (c.isKey() || goneWithAKey(c.key)) continue;
        section(c.key);
        if (!c.name.empty() && c.name[0] == '#') {
            lines.push_back("; not written back: " + c.name);
            continue;
        }
        if (c.kind == RegistryChange::Kind::ValueAdded) {
            lines.push_back(c.name + "=-");
            continue;
        }
        const std::optional<std::string> data = regeditData(c.oldData);
        if (data)
            lines.push_back(c.name + "=" + *data);
        else
            lines.push_back("; not written back: " + c.name + "=" + c.oldData);
    }
    if (!open.empty()) lines.push_back("");
    return lines;
}

}  // namespace torumek
