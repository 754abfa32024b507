/*
 * Builds the single JSON object that describes a run: runJson for a check or startup run,
 * traceJson for a traced command, failureJson when only a failure can be told. Pieces travel as
 * Members, ready name-and-value texts joined with + and closed by jsonObject, so whatever is
 * handed to member() must already be JSON text. Findings are mostly read back from the lines of
 * the check files and parsed again into kind, section, name and time. All three builders end in
 * document(), which puts the same head in front. storeFilesNow has to be called once before the
 * run, because runJson compares that listing with a fresh one to find what the run wrote.
 */
#include "app/cli/json_report.h"

#include <cctype>
#include <ctime>
#include <set>

#include "app/cli/exit_status.h"
#include "app/cli/json_text.h"
#include "platform/cp932.h"
#include "platform/cp932_text.h"
#include "platform/snapshot_walk.h"
#include "platform/time_text.h"
#include "registry/registry_data.h"
#include "registry/registry_entries.h"
#include "store/check_file_format.h"
#include "store/check_file_lines.h"
#include "store/store_paths.h"
#include "watch/finding_texts.h"

namespace torumek {

namespace {

// 64 × 1,048,576 = 67,108,864 bytes, the limit handed to each readBytes call here. Contents
// already held in FilesBefore do not pass through it.
constexpr std::uint64_t kMaxReportedFile = 64u << 20;

using Members = std::vector<std::string>;

// Joins two member lists in order, and that order is the order in the printed object. The left
// side is taken by value, so a chain of + grows temporaries and leaves named lists as they were.
Members operator+(Members a, const Members& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string member(const char* name, const std::string& value) { return jsonMember(name, value); }

// Changed leaves the switch for the last return, which also covers a value outside the
// enumeration, so the result is never null.
const char* kindName(RegistryEntryChange::Kind kind) {
    switch (kind) {
        case RegistryEntryChange::Kind::Added: return "added";
        case RegistryEntryChange::Kind::Deleted: return "deleted";
        case RegistryEntryChange::Kind::Changed: break;
    }
    return "changed";
}

// Goes from the last byte to the first, so the bytes 2C 01 00 00 give 0x12C, which is 300. The
// test i-- > 0 lets the unsigned index stop after byte 0, and no bytes give 0. The result holds
// eight bytes; the caller passes four or eight.
std::uint64_t littleEndian(const std::vector<unsigned char>& bytes) {
    std::uint64_t v = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) v = (v << 8) | bytes[i];
    return v;
}

// A value's data read from Wine's text (UTF-8): a string for REG_SZ and REG_EXPAND_SZ, the list of strings of
// REG_MULTI_SZ, the number of REG_DWORD and REG_QWORD, hex for anything else; null for text of no form.
std::string decodedData(std::string_view wine) {
    // The result is JSON text in every branch: the bare word null here, a bare number, a quoted
    // string or an array. Callers must not quote it again.
    const std::optional<RegistryData> d = parseRegistryData(wine);
    if (!d) return "null";
    const bool stringType = d->type == 1 || d->type == 2 || d->type == 7;
    // The length is tested with the type because a registry value may carry any number of bytes
    // under any type. A REG_DWORD of three bytes is no number and goes on to the hex branch below
    // when its form is not String.
    if ((d->type == 4 && d->bytes.size() == 4) || (d->type == 11 && d->bytes.size() == 8))
        return std::to_string(littleEndian(d->bytes));
    std::u16string text(d->text.begin(), d->text.end());
    if (d->form != RegistryData::Form::String) {
        // Strings stored as bytes are UTF-16, two bytes to a unit, so an odd count cannot be read
        // as text and is shown as hex, as are the types that hold no string.
        if (!stringType || d->bytes.size() % 2 != 0)
            return jsonString(hexText(std::string(d->bytes.begin(), d->bytes.end())));
        // The low byte comes first: 41 00 becomes 0x0041, the letter A.
        for (std::size_t i = 0; i + 1 < d->bytes.size(); i += 2)
            text += static_cast<char16_t>(d->bytes[i] | (d->bytes[i + 1] << 8));
    }
    // Wine's data may count the closing NUL, or several, as part of the string. Only those at the
    // end are dropped; a NUL inside the text stays.
    if (d->type != 7) {
        while (!text.empty() && text.back() == u'\0') text.pop_back();
        return jsonString(utf8OfUtf16(text));
    }
    // The strings each end in NUL, and an empty one ends the list.
    std::vector<std::string> items;
    // For "a", NUL, "b", NUL, NUL the loop takes "a" at 0, "b" at 2 and an empty string at 4, and
    // the last is dropped below, leaving ["a","b"]. A list whose last string lacks its NUL still
    // gives that string, since the end of the text then counts as its end.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u'\0', start);
        if (end == std::u16string::npos) end = text.size();
        items.push_back(utf8OfUtf16(text.substr(start, end - start)));
        start = end + 1;
    }
    // One empty string at most is removed, the one that marks the end. Other empty strings were
    // data and stay: "a" followed by three NULs gives ["a",""].
    if (!items.empty() && items.back().empty()) items.pop_back();
    std::vector<std::string> strings;
    strings.reserve(items.size());
    for (const std::string& item : items) strings.push_back(jsonString(item));
    return jsonArray(strings);
}

// A name as the check file writes it, its escapes read; "@" is the default value's "".
std::string decodedName(const Bytes& cp932) {
    if (cp932 == "@") return jsonString("");
    return jsonString(utf8OfUtf16(registryNameText(cp932ToUtf8Lossy(cp932))));
}

// Turns check file lines without their heading, or a trace's registry lines, into an array with
// one object per change. A change to a key has no value, so its value, type, old and new members
// are null; an added value has only the old side null and a deleted one only the new side.
std::string registryJson(const std::vector<Bytes>& lines) {
    std::vector<std::string> items;
    for (const RegistryEntryChange& e : registryEntryChanges(lines)) {
        const bool value = !e.isKey;
        const bool hasOld = value && e.kind != RegistryEntryChange::Kind::Added;
        const bool hasNew = value && e.kind != RegistryEntryChange::Kind::Deleted;
        // Gives one side twice: under its name as Wine's own text, and under name_data decoded. A
        // side that does not exist still gives both names with null, so a reader finds the same
        // names in each entry.
        auto data = [&](const char* name, bool has, const Bytes& wine) {
            if (!has) return Members{member(name, "null"), member((std::string(name) + "_data").c_str(), "null")};
            return cp932TextMembers(name, wine) +
                   Members{member((std::string(name) + "_data").c_str(), decodedData(cp932ToUtf8Lossy(wine)))};
        };
        items.push_back(
            jsonObject(Members{member("kind", jsonString(kindName(e.kind))), member("key", decodedName(e.keyText))} +
                       cp932TextMembers("key_wine", e.keyText) +
                       Members{member("value", value ? decodedName(e.nameText) : "null")} +
                       (value ? cp932TextMembers("value_wine", e.nameText) : Members{member("value_wine", "null")}) +
                       Members{member("type", value ? jsonString(cp932ToUtf8Lossy(e.type)) : "null")} +
                       data("old", hasOld, e.oldData) + data("new", hasNew, e.newData)));
    }
    return jsonArray(items);
}

// The kind points at a string literal, so copies of this struct may outlive the texts they were
// parsed from. The section keeps its brackets and is empty when the line had none.
struct ReportLine {
    Bytes section;
    const char* kind = nullptr;
    Bytes text;
};

// "[section] 追加 =text", the section optional, as the report shows a check file's line.
std::optional<ReportLine> parseReportLine(const Bytes& line) {
    const CheckFileTexts texts;
    // These pointers refer to the local texts and are good only within this call; what is returned
    // holds copies and literals.
    const std::pair<const Bytes*, const char*> tags[] = {
        {&texts.added, "added"}, {&texts.updated, "updated"}, {&texts.deleted, "deleted"}};
    Bytes section;
    std::string_view rest = line;
    // The section ends where a blank and a tag follow, not at the first closing bracket, so a
    // section name may hold a bracket itself. Skipping at + 1 characters takes the blank too,
    // leaving the tag at the front for the loop below.
    if (!rest.empty() && rest[0] == '[') {
        for (const auto& [tag, kind] : tags) {
            const std::size_t at = findText(rest, " " + *tag);
            if (at == std::string_view::npos) continue;
            section = Bytes(rest.substr(0, at));
            rest.remove_prefix(at + 1);
            break;
        }
    }
    // A line that starts with no tag, such as a heading, gives nullopt, and the callers pass over
    // it.
    for (const auto& [tag, kind] : tags)
        if (beginsWith(rest, *tag)) return ReportLine{section, kind, Bytes(rest.substr(tag->size()))};
    return std::nullopt;
}

std::string iniLineJson(const Members& file, const ReportLine& l) {
    return jsonObject(
        file + (l.section.empty() ? Members{member("section", "null")} : cp932TextMembers("section", l.section)) +
        Members{member("kind", jsonString(l.kind))} + cp932TextMembers("text", l.text));
}

// The time decides whether this side exists: without it the side is null, whatever the size. File
// lists know no size, so there the member is left out rather than given as null.
std::string sideJson(const std::optional<std::string>& time, const std::optional<std::uint64_t>& size) {
    if (!time) return "null";
    std::vector<std::string> members{member("time", jsonString(cp932ToUtf8Lossy(*time)))};
    if (size) members.push_back(member("size", std::to_string(*size)));
    return jsonObject(members);
}

// The before and after arguments are finished JSON from sideJson, or the word null, and go in
// unquoted.
std::string fileJson(const Members& path, const char* kind, const std::string& before, const std::string& after,
                     const std::vector<std::string>& changes) {
    return jsonObject(Members{member("kind", jsonString(kind))} + path +
                      Members{member("before", before), member("after", after), member("changes", jsonArray(changes))});
}

// A file list check file's line: the name, blanks to the print zone, the 19 characters of its time.
struct ListedLine {
    const char* kind;
    Bytes name;
    Bytes time;
};

std::optional<ListedLine> parseListLine(const Bytes& line) {
    const std::optional<ReportLine> l = parseReportLine(line);
    // 20 is the 19 characters of the time and at least one of the name. A text of 30 characters
    // splits into 11 of name and padding and 19 of time.
    if (!l || l->text.size() < 20) return std::nullopt;
    Bytes name = l->text.substr(0, l->text.size() - 19);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return ListedLine{l->kind, name, l->text.substr(l->text.size() - 19)};
}

// A DOS path as its host path where it has one.
Members hostPathMembers(const char* name, FileSystem& fs, const Bytes& dos) {
    const std::optional<HostPath> host = fs.hostPath(dos);
    return host ? hostTextMembers(name, host->str()) : cp932TextMembers(name, dos);
}

// listableName() undone: "/" and two hex digits stand for a byte no DOS name holds, and no DOS name holds "/".
Bytes unlistedName(std::string_view listed) {
    Bytes out;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const auto c = static_cast<unsigned char>(listed[i]);
        // A double-byte character is copied as a pair. The i++ steps over its first byte and the
        // loop's own ++i over the second.
        if (isCp932LeadByte(c) && i + 1 < listed.size() &&
            isCp932TrailByte(static_cast<unsigned char>(listed[i + 1]))) {
            // Example: "A/ffB" becomes A, the byte 0xFF and B. Both digits must be inside the
            // text, otherwise the slash is copied as it stands. The casts keep bytes above 0x7F
            // from reaching isxdigit as negative numbers, and the digit tests mean stoi has a
            // valid number to read, from 0 to 255.
            out += listed.substr(i++, 2);
        } else if (c == '/' && i + 2 < listed.size() && std::isxdigit(static_cast<unsigned char>(listed[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(listed[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(listed.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += listed[i];
        }
    }
    return out;
}

// A file list's name ("SYSTEM\" and the listed name, or the listed name alone) as the host path of its file: the
// folder looked up, the file's own host name given back whole.
Members listedPathMembers(FileSystem& fs, const StorePaths& paths, const Bytes& name) {
    // "SYSTEM\FOO.DLL" gives the folder "SYSTEM" and the file "FOO.DLL"; without a backslash the
    // folder is empty. Only the folder is looked up on the host and the file name is appended, so
    // a file that has been deleted still gets a host path.
    const std::size_t slash = findText(name, "\\");
    const Bytes folder = slash == Bytes::npos ? Bytes() : name.substr(0, slash);
    const std::optional<HostPath> host = fs.hostPath(paths.windows(folder));
    if (!host) return cp932TextMembers("path", name);
    const std::string file = cp932ToHostName(unlistedName(slash == Bytes::npos ? name : name.substr(slash + 1)));
    return hostTextMembers("path", (*host / file).str());
}

// A changed file stands in the list as two lines, an updated one with its new time and a deleted
// one with its old time. Both groups are gathered first, so the order of the lines does not
// matter, and then pairs are made by name. An updated line without a partner is reported as added,
// and deleted lines left over are real deletions.
void addListFiles(FileSystem& fs, const StorePaths& paths, const std::vector<Bytes>& lines,
                  std::vector<std::string>& files) {
    std::vector<ListedLine> updated, deleted;
    for (const Bytes& line : lines) {
        std::optional<ListedLine> l = parseListLine(line);
        if (!l) continue;
        (std::string_view(l->kind) == "deleted" ? deleted : updated).push_back(std::move(*l));
    }
    auto pathOf = [&](const Bytes& name) { return listedPathMembers(fs, paths, name); };
    for (const ListedLine& u : updated) {
        const ListedLine* old = nullptr;
        if (std::string_view(u.kind) == "updated")
            for (ListedLine& d : deleted)
                if (d.kind && d.name == u.name) {
                    old = &d;
                    break;
                }
        if (old) {
            files.push_back(fileJson(pathOf(u.name), "changed", sideJson(old->time, std::nullopt),
                                     sideJson(u.time, std::nullopt), {jsonString("time")}));
            // The used line goes away so that it is not reported again as a deletion. This must
            // come after old->time has been read, since old points into the vector that erase
            // shifts.
            deleted.erase(deleted.begin() + (old - deleted.data()));
        } else {
            files.push_back(fileJson(pathOf(u.name), "added", "null", sideJson(u.time, std::nullopt), {}));
        }
    }
    for (const ListedLine& d : deleted)
        files.push_back(fileJson(pathOf(d.name), "deleted", sideJson(d.time, std::nullopt), "null", {}));
}

Bytes fileNameOf(const Bytes& dosPath) {
    const std::size_t slash = dosPath.rfind('\\');
    return slash == Bytes::npos ? dosPath : dosPath.substr(slash + 1);
}

Members optionalHostText(const char* name, const std::optional<std::string>& bytes) {
    return bytes ? hostTextMembers(name, *bytes) : Members{member(name, "null")};
}

// Ours begin "torumek: "; the document says whose they are.
std::string withoutProgramName(const std::string& reason) {
    const std::string_view name = "torumek: ";
    return reason.compare(0, name.size(), name) == 0 ? reason.substr(name.size()) : reason;
}

// Null means that the stage did not run, and runJson then leaves the registry stage out
// altogether.
const char* registryOutcomeName(RegistryOutcome::Kind kind) {
    switch (kind) {
        case RegistryOutcome::Kind::NotChecked: return nullptr;
        case RegistryOutcome::Kind::Unchanged: return "unchanged";
        case RegistryOutcome::Kind::BasesMade: return "bases made";
        case RegistryOutcome::Kind::Changed: return "changed";
        case RegistryOutcome::Kind::WineRunning: return "wine running";
        case RegistryOutcome::Kind::Failed: return "failed";
    }
    return nullptr;
}

// Returned as a list of one member so that it can be joined with + to a stage or to the whole
// document. The path comes as ready members because callers have DOS paths, host paths or none.
Members failureMembers(const std::string& step, const Members& path, const std::string& reason) {
    return {member("failure", jsonObject(hostTextMembers("step", step) + path +
                                         hostTextMembers("reason", withoutProgramName(reason))))};
}

// The end time is read here, so this has to be called when the work is over. The head comes first
// in each document, and a run without a mode gets null there.
std::string document(const JsonRun& run, int status, const Members& members) {
    const Members head =
        Members{member("mode", run.mode ? jsonString(run.mode) : "null"), member("status", std::to_string(status))} +
        optionalHostText("drive", run.drive) + optionalHostText("wine_prefix", run.winePrefix) +
        Members{member("started", jsonString(run.started)), member("ended", jsonString(isoTimeNow()))};
    return jsonObject(head + members) + "\n";
}

std::string writtenJson(const Members& path, const char* kind, const Members& more = {}) {
    return jsonObject(path + Members{member("kind", jsonString(kind))} + more);
}

}  // namespace

const char* commandLineMode(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        // What follows "--" is not ours: in "--trace -- prog --check" the mode is trace. Of
        // several modes, the first on the line is given.
        if (a == "--") break;
        if (a == "--check") return "check";
        if (a == "--startup") return "startup";
        if (a == "--trace") return "trace";
    }
    return nullptr;
}

bool commandLineAsksForJson(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a == "--json") return true;
    }
    return false;
}

// Lists the store by full host path, so that the keys compare equal to the paths runJson collects
// from the check files and dated copies.
StoreFiles storeFilesNow(const HostPath& storeHostDir) {
    StoreFiles files;
    SnapshotFailure failure;
    takeSnapshot(
        {storeHostDir.str(), false, {}, {"."}},
        [&](const SnapshotEntry& e) {
            // The walk's paths start at ".", whose dot is dropped: "./A" becomes the store's path
            // followed by "/A".
            files.emplace(storeHostDir.str() + e.path.substr(1), e);
            return true;
        },
        failure);
    return files;
}

// The result is not const because a check file that cannot be read is recorded in it as a failure.
// The failure member and the status are therefore worked out last, and the caller must take its
// own exit status after this call.
std::string runJson(const JsonRun& run, RunResult& result, FileSystem& fs, const FilesBefore& before,
                    const HostPath& storeHostDir, const StoreFiles& storeBefore) {
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    std::vector<std::string> stages;
    for (const FindingLine& found : findingTexts(result.stages)) {
        if (!found.text.empty())
            stages.push_back(
                jsonObject(Members{member("stage", jsonString(found.stage))} + cp932TextMembers("result", found.text)));
    }
    // The registry stage's own outcome, and its own failure, which need not be the run's first.
    if (const char* outcome = registryOutcomeName(result.registry.kind)) {
        Members stage{member("stage", jsonString("registry")), member("result", jsonString(outcome))};
        if (const std::optional<RunFailure>& failure = result.registry.failure)
            stage = stage + failureMembers(failure->step, hostPathMembers("path", fs, failure->path), failure->reason);
        stages.push_back(jsonObject(stage));
    }
    std::vector<std::string> files, ini, written;
    // Stays an empty array when no registry check file was written or none could be read.
    std::string registry = "[]";
    for (const WrittenCheckFile& check : result.checkFiles) {
        const Members checkPath = hostPathMembers("path", fs, check.path);
        const Result<std::string> bytes = fs.readBytes(check.path, kMaxReportedFile);
        if (!bytes) {
            // The file is still listed as written, with the reason it could not be read, and the
            // other check files are still reported.
            result.fail("reading the check file", check.path, bytes.error());
            written.push_back(
                writtenJson(checkPath, "check file", hostTextMembers("read_error", fsStatusText(bytes.error()))));
            continue;
        }
        written.push_back(writtenJson(checkPath, "check file"));
        const std::vector<Bytes> lines = splitFileLines(*bytes);
        // The first letter of the file name selects the reading: R for the registry, L for a file
        // list, S for system.ini and any other for win.ini. Renaming check files in the store
        // therefore means changing this too. The name must not be empty, as front() needs a
        // character.
        const char first = upperAscii(fileNameOf(check.path)).front();
        if (first == 'R') {
            // The first line is a heading and is left out. An empty file has none, and stepping
            // past its end would be undefined, hence the 0.
            registry = registryJson(std::vector<Bytes>(lines.begin() + (lines.empty() ? 0 : 1), lines.end()));
            continue;
        }
        if (first == 'L') {
            addListFiles(fs, paths, checkFileReportLines(lines, std::nullopt, std::nullopt), files);
            continue;
        }
        // Contents kept from before the run win over the file on disk, so the base is the one held
        // before this run. The current file is passed an empty map and so comes from disk. A file
        // that cannot be read gives nullopt, and the report lines are then made without it.
        auto read = [&](const Bytes& dos, const FilesBefore& kept) -> std::optional<std::vector<Bytes>> {
            const auto k = kept.find(dos);
            if (k != kept.end()) return splitFileLines(k->second);
            const Result<std::string> b = fs.readBytes(dos, kMaxReportedFile);
            if (!b) return std::nullopt;
            return splitFileLines(*b);
        };
        const std::optional<std::vector<Bytes>> base = check.sectioned ? read(check.base, before) : std::nullopt;
        const std::optional<std::vector<Bytes>> current = check.sectioned ? read(check.current, {}) : std::nullopt;
        // The entries name the live ini file, not the stored copies that were compared.
        const Members live = hostPathMembers("file", fs, first == 'S' ? paths.liveSystemIni() : paths.liveWinIni());
        const std::vector<Bytes> shown = checkFileReportLines(lines, base, current);
        // Index 0 is the heading. With no lines at all the loop does not start, since 1 is already
        // past the size.
        for (std::size_t i = 1; i < shown.size(); ++i)
            if (const std::optional<ReportLine> l = parseReportLine(shown[i])) ini.push_back(iniLineJson(live, *l));
    }
    // Check files and dated copies have been listed above under their own kinds. The walk over the
    // store meets them again, and this set keeps them from appearing twice.
    std::set<std::string> named;
    for (const WrittenCheckFile& check : result.checkFiles)
        if (const auto host = fs.hostPath(check.path)) named.insert(host->str());
    for (const Bytes& dated : result.datedCopies) {
        written.push_back(writtenJson(hostPathMembers("path", fs, dated), "dated copy"));
        if (const auto host = fs.hostPath(dated)) named.insert(host->str());
    }
    for (const auto& [path, now] : storeFilesNow(storeHostDir)) {
        const auto was = storeBefore.find(path);
        // A file the store did not have before, or one that differs from its earlier entry, counts
        // as written. Files that have gone are not met here, as only the present listing is
        // walked.
        if (named.count(path) || (was != storeBefore.end() && !changeBetween(was->second, now))) continue;
        written.push_back(writtenJson(hostTextMembers("path", path), "store file"));
    }
    Members members{member("stages", jsonArray(stages)), member("files", jsonArray(files)),
                    member("ini", jsonArray(ini)), member("registry", registry), member("written", jsonArray(written))};
    // bases_made, removed and failure appear only when there is something to tell, while the five
    // lists above are present even when empty.
    if (result.basesMade) members = members + cp932TextMembers("bases_made", *result.basesMade);
    std::vector<std::string> removed;
    for (const Bytes& r : result.removedFiles) removed.push_back(jsonObject(hostPathMembers("path", fs, r)));
    if (!removed.empty()) members.push_back(member("removed", jsonArray(removed)));
    if (result.failure) {
        // A failure of the run as a whole names the store, where the run's files go.
        const Bytes& where = result.failure->path.empty() ? paths.storeDir() : result.failure->path;
        members =
            members + failureMembers(result.failure->step, hostPathMembers("path", fs, where), result.failure->reason);
    }
    // The status is taken here, after the reads above may have added a failure.
    return document(run, exitStatusFor(result), members);
}

std::string traceJson(const JsonRun& run, const TraceReport& r, int status) {
    std::vector<std::string> argv, argvBytes;
    bool allText = true;
    for (const std::string& a : r.command) {
        const Members text = hostTextMembers("argv", a);
        // Only the value is wanted, so the member is cut after its first colon. The name argv
        // holds none, so that colon is the separator even if the argument has colons of its own,
        // as in C:\X.
        argv.push_back(text[0].substr(text[0].find(':') + 1));
        // A second member is there only for an argument that plain text cannot give whole. Its
        // value goes to the same position in argv_bytes, with null for the others, and the list is
        // left out when no argument needs it.
        argvBytes.push_back(text.size() > 1 ? text[1].substr(text[1].find(':') + 1) : "null");
        allText = allText && text.size() == 1;
    }
    // The one code means an exit status or a signal number depending on the kind. A command that
    // ended in neither way gets null for both.
    const bool exited = r.end.kind == CommandEnd::Kind::Exited;
    const bool signalled = r.end.kind == CommandEnd::Kind::Signalled;
    Members command{member("argv", jsonArray(argv))};
    if (!allText) command.push_back(member("argv_bytes", jsonArray(argvBytes)));
    command.push_back(member("exit_status", exited ? std::to_string(r.end.code) : "null"));
    command.push_back(member("signal", signalled ? std::to_string(r.end.code) : "null"));

    std::vector<std::string> files;
    auto side = [&](const std::optional<SnapshotEntry>& e) {
        if (!e) return std::string("null");
        const timespec t{static_cast<std::time_t>(e->mtimeSeconds), static_cast<long>(e->mtimeNanoseconds)};
        return sideJson(modificationTimeText(t), e->size);
    };
    for (const TraceReport::FileChange& f : r.files) {
        std::vector<std::string> changes;
        // The change is a set of bits, so several names can appear together: size and time both
        // set give ["size","time"].
        if (f.change & kChangedSize) changes.push_back(jsonString("size"));
        if (f.change & kChangedTime) changes.push_back(jsonString("time"));
        if (f.change & kReplaced) changes.push_back(jsonString("replaced"));
        const char* kind = f.kind == TraceReport::FileChange::Kind::Added     ? "added"
                           : f.kind == TraceReport::FileChange::Kind::Deleted ? "deleted"
                                                                              : "changed";
        files.push_back(fileJson(hostTextMembers("path", f.hostPath), kind, side(f.before), side(f.after), changes));
    }
    std::vector<std::string> ini;
    for (const IniFileChange& change : r.ini)
        for (const Bytes& line : change.lines)
            if (const std::optional<ReportLine> l = parseReportLine(line))
                ini.push_back(iniLineJson(hostTextMembers("file", change.hostPath), *l));
    std::vector<std::string> written;
    if (r.reportFile) written.push_back(writtenJson(hostTextMembers("path", *r.reportFile), "trace file"));
    if (r.undoFile) written.push_back(writtenJson(hostTextMembers("path", *r.undoFile), "undo file"));
    Members members{member("scope", jsonString(r.wholeDrive ? "whole-drive" : "watched")),
                    member("command", jsonObject(command)),
                    member("files", jsonArray(files)),
                    member("ini", jsonArray(ini)),
                    member("registry", registryJson(r.registry)),
                    member("written", jsonArray(written))};
    // What could not be done once COMMAND had run: the first as the failure, all with what the report lacks.
    auto pathMembers = [](const std::string& path) {
        return path.empty() ? Members{member("path", "null")} : hostTextMembers("path", path);
    };
    std::vector<std::string> notDone;
    for (const TraceReport::NotDone& n : r.notDone)
        notDone.push_back(jsonObject(hostTextMembers("step", n.step) + pathMembers(n.path) +
                                     hostTextMembers("reason", n.reason) + hostTextMembers("lacking", n.lacking)));
    // The first entry appears twice, as the failure and again at the head of not_done, so a reader
    // who looks only for failure learns of it as well.
    if (!r.notDone.empty()) {
        const TraceReport::NotDone& first = r.notDone.front();
        members = members + failureMembers(first.step, pathMembers(first.path), first.reason);
        members.push_back(member("not_done", jsonArray(notDone)));
    }
    // The status comes from the caller here, unlike in runJson, which derives it from the result.
    return document(run, status, members);
}

// For a run that stopped before it had a result: the usual head and the failure, without the lists
// of findings. An empty path is given as null.
std::string failureJson(const JsonRun& run, int status, const std::string& step, const std::string& path,
                        const std::string& reason) {
    return document(
        run, status,
        failureMembers(step, path.empty() ? Members{member("path", "null")} : hostTextMembers("path", path), reason));
}

}  // namespace torumek
