/*
 * Reads the registry lines of a check file back into structured changes, or into text for a
 * person. Both public functions first pass the lines through checkFileReportLines behind an empty
 * header line, then leave that header out of the result. registryEntryChanges next finds the tag
 * of each line, splits the remainder with parse, and in a second pass joins deletions to the
 * updates they belong to. Its result holds additions and updates in line order, followed by the
 * deletions that found no partner.
 */
#include "registry/registry_entries.h"

#include <optional>

#include "platform/cp932_text.h"
#include "registry/registry_data.h"
#include "registry/registry_readable.h"
#include "store/check_file_format.h"
#include "store/check_file_lines.h"

namespace torumek {

namespace {

// Wine's "\\" between and inside names, "\"" inside them, as one character each.
Bytes unescaped(std::string_view text) {
    Bytes out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Other backslashes stay, so an escape such as "\x3042" keeps its written form in keyPath
        // and valueName.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) ++i;
        out += text[i];
    }
    return out;
}

struct Parsed {
    RegistryEntryChange entry;
    bool updated = false;
};

// "[key]" or "[key] "name"=data" after its tag.
std::optional<Parsed> parse(std::string_view body) {
    if (body.empty() || body[0] != '[') return std::nullopt;
    Parsed p;
    // A value's data can end in "]" too, so the line is a key only if no value name opens after a
    // bracket.
    if (body.back() == ']' && body.find("] \"") == std::string_view::npos &&
        body.find("] @") == std::string_view::npos) {
        p.entry.isKey = true;
        p.entry.keyText = Bytes(body.substr(1, body.size() - 2));
        p.entry.keyPath = unescaped(p.entry.keyText);
        return p;
    }
    std::size_t close = body.find("] \"");
    if (close == std::string_view::npos) close = body.find("] @");
    if (close == std::string_view::npos) return std::nullopt;
    p.entry.keyText = Bytes(body.substr(1, close - 1));
    p.entry.keyPath = unescaped(p.entry.keyText);
    std::string_view value = body.substr(close + 2);
    std::size_t nameEnd = 1;
    // A backslash takes the next character with it, so an escaped quote doesn't end the name: in
    // "a\"b"=... the loop stops at index 5, valueName becomes a"b, and nameText keeps the six
    // characters as written. For "@" nameEnd stays 1 and valueName stays empty.
    if (value[0] == '"') {
        while (nameEnd < value.size() && value[nameEnd] != '"') nameEnd += value[nameEnd] == '\\' ? 2u : 1u;
        p.entry.valueName = unescaped(value.substr(1, nameEnd - 1 < value.size() ? nameEnd - 1 : 0));
        ++nameEnd;
    }
    p.entry.nameText = Bytes(value.substr(0, nameEnd < value.size() ? nameEnd : value.size()));
    const std::string_view data = nameEnd < value.size() && value[nameEnd] == '=' ? value.substr(nameEnd + 1) : "";
    p.entry.type = registryTypeOf(data);
    // The data goes to newData whatever the tag; registryEntryChanges moves it to oldData for a
    // deletion.
    p.entry.newData = Bytes(data);
    return p;
}

}  // namespace

std::vector<std::string> readableRegistryChanges(const std::vector<Bytes>& registryLines) {
    // The fill of updated lines is taken off as for a check file, after its header.
    std::vector<Bytes> withHeader{Bytes()};
    withHeader.insert(withHeader.end(), registryLines.begin(), registryLines.end());
    std::vector<Bytes> shown = checkFileReportLines(withHeader, std::nullopt, std::nullopt);
    shown.erase(shown.begin());
    return readableRegistryLines(shown);
}

std::vector<RegistryEntryChange> registryEntryChanges(const std::vector<Bytes>& checkFileLines) {
    const CheckFileTexts texts;
    // The report's own reading of a line takes off the fill of an updated one.
    std::vector<Bytes> withHeader{Bytes()};
    withHeader.insert(withHeader.end(), checkFileLines.begin(), checkFileLines.end());
    const std::vector<Bytes> shown = checkFileReportLines(withHeader, std::nullopt, std::nullopt);
    std::vector<RegistryEntryChange> changes;
    std::vector<RegistryEntryChange> deleted;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const Bytes& line = shown[i];
        for (const Bytes* tag : {&texts.added, &texts.updated, &texts.deleted}) {
            if (!beginsWith(line, *tag)) continue;
            std::optional<Parsed> p = parse(std::string_view(line).substr(tag->size()));
            // A tagged line that can't be split is dropped, and the other tags aren't tried on it.
            if (!p) break;
            if (tag == &texts.deleted) {
                p->entry.kind = RegistryEntryChange::Kind::Deleted;
                p->entry.oldData = std::move(p->entry.newData);
                p->entry.newData.clear();
                deleted.push_back(std::move(p->entry));
            } else {
                p->entry.kind =
                    tag == &texts.updated ? RegistryEntryChange::Kind::Changed : RegistryEntryChange::Kind::Added;
                changes.push_back(std::move(p->entry));
            }
            break;
        }
    }
    // An updated value's old version stands among the deletions: it goes beside its new one.
    for (RegistryEntryChange& d : deleted) {
        bool paired = false;
        for (RegistryEntryChange& c : changes) {
            // An update that already has old data is passed over, so a second deletion of the same
            // value can't overwrite the first.
            if (c.kind != RegistryEntryChange::Kind::Changed || !c.oldData.empty() || c.isKey != d.isKey ||
                c.keyPath != d.keyPath || c.valueName != d.valueName)
                continue;
            c.oldData = d.oldData;
            // The type follows the new data; the old one's is used only when the new data has no
            // recognised form.
            if (c.type.empty()) c.type = d.type;
            paired = true;
            break;
        }
        // Entries appended here are of kind Deleted, so later deletions can't pair with them.
        if (!paired) changes.push_back(std::move(d));
    }
    return changes;
}

}  // namespace torumek
