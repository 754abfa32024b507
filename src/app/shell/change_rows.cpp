#include "app/shell/change_rows.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "app/shell/trace_heading.h"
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
void addIniRows(const std::vector<Bytes>& lines, const std::string& iniFile, std::vector<ChangeRow>& rows,
                const std::optional<std::vector<Bytes>>& base = std::nullopt,
                const std::optional<std::vector<Bytes>>& current = std::nullopt) {
    const CheckFileTexts texts;
    struct Line {
        ChangeRow::Kind kind;
        std::string section, key, value;
        bool hasValue = false;  // a "key=value" line
        bool taken = false;
        std::optional<std::size_t> old;  // the line of the old value
    };
    std::vector<Line> parsed;
    for (const Bytes& shown : checkFileReportLines(lines, base, current)) {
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
        parsed.push_back({t->kind, cp932ToUtf8Lossy(section), text.substr(0, equals), text, equals != std::string::npos,
                          false, std::nullopt});
    }
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        if (parsed[i].kind != ChangeRow::Kind::Updated) continue;
        for (std::size_t d = i + 1; d < parsed.size(); ++d) {
            Line& old = parsed[d];
            if (old.taken || old.kind != ChangeRow::Kind::Deleted || old.section != parsed[i].section ||
                old.key != parsed[i].key)
                continue;
            old.taken = true;
            parsed[i].old = d;
            break;
        }
    }
    // The comparison tells an update by the first characters of a line only;
    // a key's one added and one deleted line in a known section are its new
    // and old value all the same. A key with more lines than one of either
    // kind there (SYSTEM.INI's "device=") pairs with nothing.
    std::map<std::pair<std::string, std::string>, std::pair<std::vector<std::size_t>, std::vector<std::size_t>>> keys;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        const Line& l = parsed[i];
        if (l.taken || l.section.empty() || !l.hasValue || l.kind == ChangeRow::Kind::Updated) continue;
        auto& [added, deleted] = keys[{l.section, l.key}];
        (l.kind == ChangeRow::Kind::Added ? added : deleted).push_back(i);
    }
    for (const auto& [key, found] : keys) {
        const auto& [added, deleted] = found;
        if (added.size() != 1 || deleted.size() != 1) continue;
        parsed[added[0]].kind = ChangeRow::Kind::Updated;
        parsed[added[0]].old = deleted[0];
        parsed[deleted[0]].taken = true;
    }
    for (const Line& l : parsed) {
        if (l.taken) continue;
        ChangeRow row;
        row.kind = l.kind;
        row.type = "INI";
        row.where = iniFile + (l.section.empty() ? "" : " " + l.section) + " " + l.key;
        (row.kind == ChangeRow::Kind::Deleted ? row.oldValue : row.newValue) = l.value;
        if (l.old) row.oldValue = parsed[*l.old].value;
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

// The compared INI files are read whole to tell the sections; Windows keeps
// them under 64 KB, and a larger one is shown without sections.
constexpr std::uint64_t kMaxSectionedFile = 4u << 20;

bool isStamp(std::string_view s) {
    return s.size() == 6 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct ComparedInis {
    std::optional<std::vector<Bytes>> base, current;
};

// The two files an INI check file compared, as far as the store still
// keeps them: the backup of the day its header names and that of the
// check's own day, which the check made of the file it compared. A base of
// the check's own day was replaced by that backup, so it is gone.
ComparedInis comparedInis(FileSystem& fs, IniKind kind, const Bytes& storeName, const std::vector<Bytes>& lines) {
    ComparedInis compared;
    const CheckFileTexts texts;
    const std::string_view checkStamp = std::string_view(storeName).substr(1, 6);
    if (lines.empty() || !isStamp(checkStamp)) return compared;
    const std::size_t header = lines[0].find(texts.headerText);
    const Bytes baseStamp = header == Bytes::npos ? Bytes() : lines[0].substr(0, header);
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    auto read = [&](const Bytes& stamp) -> std::optional<std::vector<Bytes>> {
        const Result<std::string> bytes =
            fs.readBytes(paths.store(generationBackupName(kind, stamp)), kMaxSectionedFile);
        if (!bytes) return std::nullopt;
        return splitFileLines(*bytes);
    };
    compared.current = read(Bytes(checkStamp));
    if (isStamp(baseStamp) && baseStamp != checkStamp) compared.base = read(baseStamp);
    return compared;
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

std::vector<ChangeRow> changeRows(ChangeFileKind kind, const std::vector<Bytes>& lines, const std::string& iniFile,
                                  const std::optional<std::vector<Bytes>>& base,
                                  const std::optional<std::vector<Bytes>>& current) {
    std::vector<ChangeRow> rows;
    const CheckFileTexts texts;
    switch (kind) {
        case ChangeFileKind::Registry: addRegistryRows(lines, rows); break;
        case ChangeFileKind::Ini: addIniRows(lines, iniFile, rows, base, current); break;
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
    if (file.kind == ChangeFileKind::Trace) file.heading = traceHeading(lines);
    if (file.kind != ChangeFileKind::Ini) {
        file.rows = changeRows(file.kind, lines, "");
        return file;
    }
    const bool system = upperAscii(storeName)[0] == 'S';
    const ComparedInis compared = system ? comparedInis(fs, WatchedKind::SystemIni, storeName, lines)
                                         : comparedInis(fs, WatchedKind::WinIni, storeName, lines);
    file.rows = changeRows(file.kind, lines, system ? "SYSTEM.INI" : "WIN.INI", compared.base, compared.current);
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
