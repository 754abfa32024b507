#include "app/cli/json_report.h"

#include <ctime>
#include <set>

#include "app/cli/check_file_lines.h"
#include "app/cli/exit_status.h"
#include "app/cli/json_text.h"
#include "app/cli/registry_entries.h"
#include "platform/cp932_text.h"
#include "platform/time_text.h"
#include "store/store_paths.h"
#include "watch/check_file_format.h"
#include "watch/snapshot_walk.h"

namespace torumek {

namespace {

constexpr std::uint64_t kMaxReportedFile = 64u << 20;

// Builds one JSON document: texts go in as host bytes or as CP932, and come out as valid UTF-8.
class Json {
public:
    Json() : utf8_("") {}

    std::string host(std::string_view bytes) const { return jsonString(utf8_.fromUtf8(bytes)); }
    std::string cp932(std::string_view bytes) const { return jsonString(utf8_.fromCp932(bytes)); }

private:
    LocaleText utf8_;
};

std::string joined(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "]";
}

std::string member(const char* name, const std::string& value) { return jsonString(name) + ":" + value; }

std::string object(const std::vector<std::string>& members) {
    std::string out = "{";
    for (std::size_t i = 0; i < members.size(); ++i) out += (i ? "," : "") + members[i];
    return out + "}";
}

const char* kindName(RegistryEntryChange::Kind kind) {
    switch (kind) {
        case RegistryEntryChange::Kind::Added: return "added";
        case RegistryEntryChange::Kind::Deleted: return "deleted";
        case RegistryEntryChange::Kind::Changed: break;
    }
    return "changed";
}

std::string registryJson(const Json& j, const std::vector<Bytes>& lines) {
    std::vector<std::string> items;
    for (const RegistryEntryChange& e : registryEntryChanges(lines)) {
        const bool value = !e.isKey;
        items.push_back(object(
            {member("kind", jsonString(kindName(e.kind))), member("key", j.cp932(e.keyPath)),
             member("value", value ? j.cp932(e.valueName) : "null"), member("type", value ? j.cp932(e.type) : "null"),
             member("old", value && e.kind != RegistryEntryChange::Kind::Added ? j.cp932(e.oldData) : "null"),
             member("new", value && e.kind != RegistryEntryChange::Kind::Deleted ? j.cp932(e.newData) : "null")}));
    }
    return joined(items);
}

struct ReportLine {
    Bytes section;
    const char* kind = nullptr;
    Bytes text;
};

// "[section] 追加 =text", the section optional, as the report shows a check file's line.
std::optional<ReportLine> parseReportLine(const Bytes& line) {
    const CheckFileTexts texts;
    const std::pair<const Bytes*, const char*> tags[] = {
        {&texts.added, "added"}, {&texts.updated, "updated"}, {&texts.deleted, "deleted"}};
    Bytes section;
    std::string_view rest = line;
    if (!rest.empty() && rest[0] == '[') {
        for (const auto& [tag, kind] : tags) {
            const std::size_t at = findText(rest, " " + *tag);
            if (at == std::string_view::npos) continue;
            section = Bytes(rest.substr(0, at));
            rest.remove_prefix(at + 1);
            break;
        }
    }
    for (const auto& [tag, kind] : tags)
        if (beginsWith(rest, *tag)) return ReportLine{section, kind, Bytes(rest.substr(tag->size()))};
    return std::nullopt;
}

std::string iniLineJson(const Json& j, const std::string& fileJson, const ReportLine& l) {
    return object({member("file", fileJson), member("section", l.section.empty() ? "null" : j.cp932(l.section)),
                   member("kind", jsonString(l.kind)), member("text", j.cp932(l.text))});
}

std::string sideJson(const std::optional<std::string>& timeJson, const std::optional<std::uint64_t>& size) {
    if (!timeJson) return "null";
    std::vector<std::string> members{member("time", *timeJson)};
    if (size) members.push_back(member("size", std::to_string(*size)));
    return object(members);
}

std::string fileJson(const std::string& pathJson, const char* kind, const std::string& before, const std::string& after,
                     const std::vector<std::string>& changes) {
    return object({member("kind", jsonString(kind)), member("path", pathJson), member("before", before),
                   member("after", after), member("changes", joined(changes))});
}

// A file list check file's line: the name, blanks to the print zone, the 19 characters of its time.
struct ListedLine {
    const char* kind;
    Bytes name;
    Bytes time;
};

std::optional<ListedLine> parseListLine(const Bytes& line) {
    const std::optional<ReportLine> l = parseReportLine(line);
    if (!l || l->text.size() < 20) return std::nullopt;
    Bytes name = l->text.substr(0, l->text.size() - 19);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return ListedLine{l->kind, name, l->text.substr(l->text.size() - 19)};
}

void addListFiles(const Json& j, FileSystem& fs, const StorePaths& paths, const std::vector<Bytes>& lines,
                  std::vector<std::string>& files) {
    std::vector<ListedLine> updated, deleted;
    for (const Bytes& line : lines) {
        std::optional<ListedLine> l = parseListLine(line);
        if (!l) continue;
        (std::string_view(l->kind) == "deleted" ? deleted : updated).push_back(std::move(*l));
    }
    auto pathOf = [&](const Bytes& name) {
        const std::optional<HostPath> host = fs.hostPath(paths.windows(name));
        return host ? j.host(host->str()) : j.cp932(name);
    };
    for (const ListedLine& u : updated) {
        const ListedLine* old = nullptr;
        if (std::string_view(u.kind) == "updated")
            for (ListedLine& d : deleted)
                if (d.kind && d.name == u.name) {
                    old = &d;
                    break;
                }
        if (old) {
            files.push_back(fileJson(pathOf(u.name), "changed", sideJson(j.cp932(old->time), std::nullopt),
                                     sideJson(j.cp932(u.time), std::nullopt), {jsonString("time")}));
            deleted.erase(deleted.begin() + (old - deleted.data()));
        } else {
            files.push_back(fileJson(pathOf(u.name), "added", "null", sideJson(j.cp932(u.time), std::nullopt), {}));
        }
    }
    for (const ListedLine& d : deleted)
        files.push_back(fileJson(pathOf(d.name), "deleted", sideJson(j.cp932(d.time), std::nullopt), "null", {}));
}

Bytes fileNameOf(const Bytes& dosPath) {
    const std::size_t slash = dosPath.rfind('\\');
    return slash == Bytes::npos ? dosPath : dosPath.substr(slash + 1);
}

std::string document(const char* mode, int status, const std::vector<std::string>& members) {
    std::vector<std::string> all{member("mode", jsonString(mode)), member("status", std::to_string(status))};
    all.insert(all.end(), members.begin(), members.end());
    return object(all) + "\n";
}

std::string writtenJson(const std::string& pathJson, const char* kind) {
    return object({member("path", pathJson), member("kind", jsonString(kind))});
}

}  // namespace

StoreFiles storeFilesNow(const HostPath& storeHostDir) {
    StoreFiles files;
    SnapshotFailure failure;
    takeSnapshot(
        {storeHostDir.str(), false, {}, {"."}},
        [&](const SnapshotEntry& e) {
            files.emplace(storeHostDir.str() + e.path.substr(1), e);
            return true;
        },
        failure);
    return files;
}

std::string runJson(const char* mode, const Controls& ui, RunResult& result, FileSystem& fs, const FilesBefore& before,
                    const HostPath& storeHostDir, const StoreFiles& storeBefore) {
    const Json j;
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    auto hostOf = [&](const Bytes& dos) {
        const std::optional<HostPath> host = fs.hostPath(dos);
        return host ? j.host(host->str()) : j.cp932(dos);
    };
    std::vector<std::string> stages;
    const std::pair<LabelId, const char*> labels[] = {
        {LabelId::Label2, "directory"}, {LabelId::Label3, "system.ini"}, {LabelId::Label4, "win.ini"}};
    for (const auto& [id, name] : labels) {
        const Bytes caption = ui.caption(id);
        if (!caption.empty())
            stages.push_back(object({member("stage", jsonString(name)), member("result", j.cp932(caption))}));
    }
    std::vector<std::string> files, ini, written;
    std::string registry = "[]";
    for (const WrittenCheckFile& check : result.checkFiles) {
        const Result<std::string> bytes = fs.readBytes(check.path, kMaxReportedFile);
        if (!bytes) {
            result.fail("reading the check file", check.path, bytes.error());
            written.push_back(object({member("path", hostOf(check.path)), member("kind", jsonString("check file")),
                                      member("read_error", j.host(fsStatusText(bytes.error())))}));
            continue;
        }
        written.push_back(writtenJson(hostOf(check.path), "check file"));
        const std::vector<Bytes> lines = splitFileLines(*bytes);
        const char first = upperAscii(fileNameOf(check.path)).front();
        if (first == 'R') {
            registry = registryJson(j, std::vector<Bytes>(lines.begin() + (lines.empty() ? 0 : 1), lines.end()));
            continue;
        }
        if (first == 'L') {
            addListFiles(j, fs, paths, checkFileReportLines(lines, std::nullopt, std::nullopt), files);
            continue;
        }
        auto read = [&](const Bytes& dos, const FilesBefore& kept) -> std::optional<std::vector<Bytes>> {
            const auto k = kept.find(dos);
            if (k != kept.end()) return splitFileLines(k->second);
            const Result<std::string> b = fs.readBytes(dos, kMaxReportedFile);
            if (!b) return std::nullopt;
            return splitFileLines(*b);
        };
        const std::optional<std::vector<Bytes>> base = check.sectioned ? read(check.base, before) : std::nullopt;
        const std::optional<std::vector<Bytes>> current = check.sectioned ? read(check.current, {}) : std::nullopt;
        const std::string live = hostOf(first == 'S' ? paths.liveSystemIni() : paths.liveWinIni());
        const std::vector<Bytes> shown = checkFileReportLines(lines, base, current);
        for (std::size_t i = 1; i < shown.size(); ++i)
            if (const std::optional<ReportLine> l = parseReportLine(shown[i])) ini.push_back(iniLineJson(j, live, *l));
    }
    std::set<std::string> named;
    for (const WrittenCheckFile& check : result.checkFiles)
        if (const auto host = fs.hostPath(check.path)) named.insert(host->str());
    for (const Bytes& dated : result.datedCopies) {
        written.push_back(writtenJson(hostOf(dated), "dated copy"));
        if (const auto host = fs.hostPath(dated)) named.insert(host->str());
    }
    for (const auto& [path, now] : storeFilesNow(storeHostDir)) {
        const auto was = storeBefore.find(path);
        if (named.count(path) || (was != storeBefore.end() && !changeBetween(was->second, now))) continue;
        written.push_back(writtenJson(j.host(path), "store file"));
    }
    std::vector<std::string> members{member("stages", joined(stages)), member("files", joined(files)),
                                     member("ini", joined(ini)), member("registry", registry),
                                     member("written", joined(written))};
    if (result.basesMade) members.push_back(member("bases_made", j.cp932(*result.basesMade)));
    if (result.failure)
        members.push_back(member("failure", object({member("step", j.host(result.failure->step)),
                                                    member("path", hostOf(result.failure->path)),
                                                    member("reason", j.host(result.failure->reason))})));
    return document(mode, exitStatusFor(result), members);
}

std::string traceJson(const TraceReport& r, int status) {
    const Json j;
    std::vector<std::string> argv;
    for (const std::string& a : r.command) argv.push_back(j.host(a));
    const bool exited = r.end.kind == CommandEnd::Kind::Exited;
    const bool signalled = r.end.kind == CommandEnd::Kind::Signalled;
    const std::string command =
        object({member("argv", joined(argv)), member("exit_status", exited ? std::to_string(r.end.code) : "null"),
                member("signal", signalled ? std::to_string(r.end.code) : "null")});

    std::vector<std::string> files;
    auto side = [&](const std::optional<SnapshotEntry>& e) {
        if (!e) return std::string("null");
        const timespec t{static_cast<std::time_t>(e->mtimeSeconds), static_cast<long>(e->mtimeNanoseconds)};
        return sideJson(j.host(modificationTimeText(t)), e->size);
    };
    for (const TraceReport::FileChange& f : r.files) {
        std::vector<std::string> changes;
        if (f.change & kChangedSize) changes.push_back(jsonString("size"));
        if (f.change & kChangedTime) changes.push_back(jsonString("time"));
        if (f.change & kReplaced) changes.push_back(jsonString("replaced"));
        const char* kind = f.kind == TraceReport::FileChange::Kind::Added     ? "added"
                           : f.kind == TraceReport::FileChange::Kind::Deleted ? "deleted"
                                                                              : "changed";
        files.push_back(fileJson(j.host(f.hostPath), kind, side(f.before), side(f.after), changes));
    }
    std::vector<std::string> ini;
    for (const IniFileChange& change : r.ini)
        for (const Bytes& line : change.lines)
            if (const std::optional<ReportLine> l = parseReportLine(line))
                ini.push_back(iniLineJson(j, j.host(change.hostPath), *l));
    std::vector<std::string> written;
    if (r.reportFile) written.push_back(writtenJson(j.host(*r.reportFile), "trace file"));
    if (r.undoFile) written.push_back(writtenJson(j.host(*r.undoFile), "undo file"));
    std::vector<std::string> members{
        member("drive", j.host(r.root)), member("scope", jsonString(r.wholeDrive ? "whole-drive" : "watched")),
        member("wine_prefix", r.winePrefix ? j.host(*r.winePrefix) : "null"), member("command", command),
        member("files", joined(files)), member("ini", joined(ini)), member("registry", registryJson(j, r.registry)),
        member("written", joined(written))};
    // What could not be done once COMMAND had run: the first as the failure, all with what the report lacks.
    std::vector<std::string> notDone;
    for (const TraceReport::NotDone& n : r.notDone)
        notDone.push_back(object({member("step", j.host(n.step)), member("path", j.host(n.path)),
                                  member("reason", j.host(n.reason)), member("lacking", j.host(n.lacking))}));
    if (!r.notDone.empty()) {
        const TraceReport::NotDone& first = r.notDone.front();
        members.push_back(member("failure", object({member("step", j.host(first.step)), member("path", j.host(first.path)),
                                                    member("reason", j.host(first.reason))})));
        members.push_back(member("not_done", joined(notDone)));
    }
    return document("trace", status, members);
}

std::string failureJson(const char* mode, int status, const std::string& step, const std::string& path,
                        const std::string& reason) {
    const Json j;
    return document(mode, status,
                    {member("failure", object({member("step", j.host(step)), member("path", j.host(path)),
                                               member("reason", j.host(reason))}))});
}

}  // namespace torumek
