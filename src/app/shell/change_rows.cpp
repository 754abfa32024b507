#include "app/shell/change_rows.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "browser/dropped_file.h"
#include "platform/cp932.h"
#include "platform/cp932_text.h"
#include "registry/registry_readable.h"
#include "store/check_file_format.h"
#include "store/check_file_lines.h"
#include "store/registry_names.h"
#include "store/store_paths.h"

namespace torumek {

namespace {

struct Tagged {
    ChangeRow::Kind kind;
    std::string_view rest;  // after the tag
};

// A line that begins with one of the check files' tags.
std::optional<Tagged> tagged(std::string_view line, const CheckFileTexts& texts) {
    const std::pair<const Bytes*, ChangeRow::Kind> tags[] = {{&texts.added, ChangeRow::Kind::Added},
                                                             {&texts.updated, ChangeRow::Kind::Updated},
                                                             {&texts.deleted, ChangeRow::Kind::Deleted}};
    for (const auto& [tag, kind] : tags)
        if (beginsWith(line, *tag)) return Tagged{kind, line.substr(tag->size())};
    return std::nullopt;
}

// "REG_SZ \"x\"" as its type and its value; a key has neither.
void splitRegistryData(const std::optional<std::string>& data, std::string& type, std::string& value) {
    if (!data) return;
    const std::size_t space = data->find(' ');
    if (data->rfind("REG_", 0) == 0 && space != std::string::npos) {
        type = data->substr(0, space);
        value = data->substr(space + 1);
    } else {
        value = *data;
    }
}

void addRegistryRows(const std::vector<Bytes>& lines, std::vector<ChangeRow>& rows) {
    // Without the fill of the header and of an updated line, as the report reads them.
    for (const ReadableRegistryChange& c :
         readableRegistryChangeRows(checkFileReportLines(lines, std::nullopt, std::nullopt))) {
        if (c.kind < 0) continue;
        ChangeRow row;
        row.kind = static_cast<ChangeRow::Kind>(c.kind);
        row.where = "[" + c.key + "]";
        if (c.name.empty()) {
            row.type = "キー";
        } else {
            row.where += " " + c.name;
        }
        std::string type;
        splitRegistryData(c.data, type, row.kind == ChangeRow::Kind::Deleted ? row.oldValue : row.newValue);
        splitRegistryData(c.oldData, type, row.oldValue);
        if (!type.empty()) row.type = type;
        rows.push_back(std::move(row));
    }
}

// An INI check file's lines, each as the report shows it: "[section] " (when
// known) before the tag, the fill taken off. An update's old line is the
// first deletion of the same key in the same section after it.
void addIniRows(const std::vector<Bytes>& lines, const std::string& iniFile, std::vector<ChangeRow>& rows) {
    const CheckFileTexts texts;
    struct Line {
        ChangeRow::Kind kind;
        std::string section, key, value;
        bool taken = false;
    };
    std::vector<Line> parsed;
    for (const Bytes& shown : checkFileReportLines(lines, std::nullopt, std::nullopt)) {
        std::string_view line = shown;
        std::string section;
        if (!line.empty() && line[0] == '[') {
            const std::size_t close = line.find("] ");
            if (close != std::string_view::npos && tagged(line.substr(close + 2), texts)) {
                section = std::string(line.substr(0, close + 1));
                line.remove_prefix(close + 2);
            }
        }
        const std::optional<Tagged> t = tagged(line, texts);
        if (!t) continue;
        const std::string text = cp932ToUtf8Lossy(t->rest);
        const std::size_t equals = text.find('=');
        parsed.push_back({t->kind, cp932ToUtf8Lossy(section), text.substr(0, equals), text, false});
    }
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        if (parsed[i].taken) continue;
        ChangeRow row;
        row.kind = parsed[i].kind;
        row.type = "INI";
        row.where = iniFile + (parsed[i].section.empty() ? "" : " " + parsed[i].section) + " " + parsed[i].key;
        (row.kind == ChangeRow::Kind::Deleted ? row.oldValue : row.newValue) = parsed[i].value;
        if (row.kind == ChangeRow::Kind::Updated) {
            for (std::size_t d = i + 1; d < parsed.size(); ++d) {
                Line& old = parsed[d];
                if (old.taken || old.kind != ChangeRow::Kind::Deleted || old.section != parsed[i].section ||
                    old.key != parsed[i].key)
                    continue;
                old.taken = true;
                row.oldValue = old.value;
                break;
            }
        }
        rows.push_back(std::move(row));
    }
}

// Where "<time>  <size> bytes" begins at the end of `text`, the two blanks
// before it included; npos when it does not end so. A path of two blanks of
// its own stays whole.
std::size_t entryStart(std::string_view text) {
    constexpr std::string_view kBytes = " bytes";
    constexpr std::size_t kTime = std::string_view("0000/00/00 00:00:00").size();
    if (text.size() < kBytes.size() || text.substr(text.size() - kBytes.size()) != kBytes) return std::string::npos;
    std::size_t at = text.size() - kBytes.size();
    const std::size_t digitsEnd = at;
    while (at > 0 && text[at - 1] >= '0' && text[at - 1] <= '9') --at;
    if (at == digitsEnd || at < 2 + kTime + 2 || text.substr(at - 2, 2) != "  ") return std::string::npos;
    at -= 2 + kTime;
    if (text.substr(at - 2, 2) != "  " || text[at + 4] != '/') return std::string::npos;
    return at - 2;
}

// A file list's line or a trace's file line: the path, then two blanks and
// what the file is ("… (was …)" for an update).
ChangeRow fileRow(const Tagged& t) {
    ChangeRow row;
    row.kind = t.kind;
    row.type = "ファイル";
    std::string text = cp932ToUtf8Lossy(t.rest);
    if (t.kind == ChangeRow::Kind::Updated) {
        const std::size_t was = text.rfind(" (was ");
        if (was != std::string::npos && text.back() == ')') {
            row.oldValue = text.substr(was + 6, text.size() - was - 7);
            text.resize(was);
        }
    }
    std::size_t gap = entryStart(text);
    if (gap == std::string::npos) gap = text.find("  ");
    row.where = text.substr(0, gap);
    const std::string value = gap == std::string::npos ? std::string() : text.substr(gap + 2);
    (t.kind == ChangeRow::Kind::Deleted ? row.oldValue : row.newValue) = value;
    return row;
}

// A trace's report: file lines, then each INI file's lines and the
// registry's, two blanks in, under their headings.
void addTraceRows(const std::vector<Bytes>& lines, std::vector<ChangeRow>& rows) {
    const CheckFileTexts texts;
    const Bytes iniHeading = "INI file ";
    const Bytes indent = "  ";
    enum class Under { Nothing, Ini, Registry } under = Under::Nothing;
    std::string iniFile;
    std::vector<Bytes> group;
    auto flush = [&] {
        if (under == Under::Ini) addIniRows(group, iniFile, rows);
        if (under == Under::Registry) addRegistryRows(group, rows);
        group.clear();
        under = Under::Nothing;
    };
    for (const Bytes& line : lines) {
        if (under != Under::Nothing && beginsWith(line, indent)) {
            group.push_back(line.substr(indent.size()));
            continue;
        }
        flush();
        if (beginsWith(line, iniHeading)) {
            under = Under::Ini;
            iniFile = cp932ToUtf8Lossy(std::string_view(line).substr(iniHeading.size()));
            // The INI lines' reader skips the first line, a check file's header.
            group.push_back(Bytes());
        } else if (line == "registry") {
            under = Under::Registry;
        } else if (const std::optional<Tagged> t = tagged(line, texts)) {
            rows.push_back(fileRow(*t));
        }
    }
    flush();
}

bool matchesPattern(const Bytes& name, char first, const Bytes& extension) {
    if (name.size() < 1 + extension.size()) return false;
    const Bytes upper = upperAscii(name);
    return upper[0] == first && upper.compare(upper.size() - extension.size(), extension.size(), extension) == 0;
}

}  // namespace

ChangeFileKind changeFileKind(const Bytes& storeName) {
    if (matchesPattern(storeName, kRegistryCheckPattern[0], ".CHK")) return ChangeFileKind::Registry;
    if (matchesPattern(storeName, 'S', ".CHK") || matchesPattern(storeName, 'W', ".CHK")) return ChangeFileKind::Ini;
    if (matchesPattern(storeName, 'L', ".CHK")) return ChangeFileKind::FileList;
    if (matchesPattern(storeName, 'T', ".CHK")) return ChangeFileKind::Trace;
    return ChangeFileKind::None;
}

std::vector<ChangeRow> changeRows(ChangeFileKind kind, const std::vector<Bytes>& lines, const std::string& iniFile) {
    std::vector<ChangeRow> rows;
    const CheckFileTexts texts;
    switch (kind) {
        case ChangeFileKind::Registry: addRegistryRows(lines, rows); break;
        case ChangeFileKind::Ini: addIniRows(lines, iniFile, rows); break;
        case ChangeFileKind::Trace: addTraceRows(lines, rows); break;
        case ChangeFileKind::FileList:
            for (std::size_t i = 1; i < lines.size(); ++i)
                if (const std::optional<Tagged> t = tagged(lines[i], texts)) rows.push_back(fileRow(*t));
            break;
        case ChangeFileKind::None: break;
    }
    return rows;
}

ChangeFile readChangeFile(FileSystem& fs, const Bytes& storeName) {
    ChangeFile file;
    file.kind = changeFileKind(storeName);
    if (file.kind == ChangeFileKind::None || !isPlainFileName(storeName)) return file;
    auto reader = fs.openRead(StorePaths::fromCurrentDirectory(fs).store(storeName));
    if (!reader) return file;
    file.opened = true;
    std::vector<Bytes> lines;
    Bytes line;
    while (reader->next(line)) {
        lines.push_back(std::move(line));
        line.clear();
    }
    file.whole = !reader->failed();
    const bool system = upperAscii(storeName)[0] == 'S';
    file.rows = changeRows(file.kind, lines, system ? "SYSTEM.INI" : "WIN.INI");
    return file;
}

const char* changeKindText(ChangeRow::Kind kind) {
    switch (kind) {
        case ChangeRow::Kind::Added: return "追加";
        case ChangeRow::Kind::Updated: return "更新";
        case ChangeRow::Kind::Deleted: return "削除";
    }
    return "";
}

}  // namespace torumek
