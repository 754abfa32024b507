#include "app/cli/run_report.h"

#include "app/cli/check_file_lines.h"
#include "app/cli/undo_line.h"
#include "platform/cp932_text.h"
#include "store/registry_names.h"
#include "store/registry_readable.h"
#include "store/store_paths.h"

namespace torumek {

namespace {

// The compared INI files are read whole to tell the sections, and Windows
// keeps them under 64 KB; a larger one is shown without sections.
constexpr std::uint64_t kMaxSectionedFile = 4u << 20;
// A longer line of a check file is shown cut, so that the report holds no
// more of it than the reader does.
constexpr std::size_t kMaxShownLine = 64u << 10;

std::string hostPathText(FileSystem& fs, const Bytes& dosPath, const LocaleText& text) {
    const std::optional<HostPath> host = fs.hostPath(dosPath);
    return host ? text.fromUtf8(host->str()) : text.fromCp932(dosPath);
}

std::optional<std::vector<Bytes>> fileLines(FileSystem& fs, const Bytes& dosPath, const FilesBefore& before = {}) {
    const auto kept = before.find(dosPath);
    if (kept != before.end()) return splitFileLines(kept->second);
    const Result<std::string> bytes = fs.readBytes(dosPath, kMaxSectionedFile);
    if (!bytes) return std::nullopt;
    return splitFileLines(*bytes);
}

// Its first characters and how many bytes are left out.
Bytes cutLine(const Bytes& line) {
    std::size_t end = 0;
    while (end < kMaxShownLine) end += cp932CharacterLength(line, end);
    return line.substr(0, end) + "... (" + std::to_string(line.size() - end) + " more bytes in the check file)";
}

// A check file the report cannot read (or read to its end) ends the run
// as a failed read after it does: the report says why, so does the
// failure.
std::string unreadText(RunResult& result, const Bytes& path, const FsError& error, const char* what,
                       const LocaleText& text) {
    result.fail("reading the check file", path, error);
    return std::string("  (") + what + ": " + text.fromUtf8(fsStatusText(error)) + ")\n";
}

// Read a line at a time: a big check file is never held whole, a long
// line once.
std::string checkFileText(FileSystem& fs, const WrittenCheckFile& written, const FilesBefore& before,
                          const LocaleText& text, RunResult& result) {
    FsError opened;
    std::unique_ptr<LineReader> reader = fs.openRead(written.path, &opened);
    if (!reader) return unreadText(result, written.path, opened, "cannot be read", text);
    std::optional<std::vector<Bytes>> base;
    std::optional<std::vector<Bytes>> current;
    if (written.sectioned) {
        base = fileLines(fs, written.base, before);
        current = fileLines(fs, written.current);
    }
    CheckFileReporter reporter(base, current);
    std::string out;
    Bytes line;
    while (reader->next(line)) {
        // Only a line that the compared files could hold gets its section.
        Bytes shown;
        if (line.size() <= kMaxSectionedFile) {
            shown = reporter.shown(line);
            if (shown.size() > kMaxShownLine) shown = cutLine(shown);
        } else {
            reporter.passOver();
            shown = cutLine(line);
        }
        out += "  " + text.fromCp932(shown) + "\n";
    }
    if (reader->failed()) out += unreadText(result, written.path, reader->failure(), "cannot be read further", text);
    return out;
}

// The registry's check file has no length limit: it is read a line at a
// time, and an updated value's old and new data are paired for a person.
std::string registryCheckFileText(FileSystem& fs, const Bytes& path, const LocaleText& text, RunResult& result) {
    FsError opened;
    std::unique_ptr<LineReader> reader = fs.openRead(path, &opened);
    if (!reader) return unreadText(result, path, opened, "cannot be read", text);
    std::vector<Bytes> lines;
    Bytes line;
    while (reader->next(line)) lines.push_back(line);
    std::string out;
    for (const std::string& shown : readableRegistryLines(checkFileReportLines(lines, std::nullopt, std::nullopt)))
        out += "  " + text.fromUtf8(shown) + "\n";
    if (reader->failed()) out += unreadText(result, path, reader->failure(), "cannot be read further", text);
    return out;
}

// "261220" as "2026-12-20"; DOS dates run from 1980.
std::string stampDate(const Bytes& stamp) {
    if (stamp.size() != 6) return stamp;
    const int yy = (stamp[0] - '0') * 10 + (stamp[1] - '0');
    return std::to_string(yy >= 80 ? 1900 + yy : 2000 + yy) + "-" + stamp.substr(2, 2) + "-" + stamp.substr(4, 2);
}

// The undo file with the command that applies it: Wine's regedit takes
// the DOS path on the prefix's own drive.
std::string undoLine(FileSystem& fs, const Bytes& undoFile, const LocaleText& text) {
    const std::optional<Bytes> live = liveRegistryPath(fs, kRegistryFiles[0]);
    const std::optional<HostPath> reg = live ? fs.hostPath(*live) : std::nullopt;
    if (!reg) return "undo file " + hostPathText(fs, undoFile, text) + "\n";
    return undoFileLine(hostPathText(fs, undoFile, text), reg->str().substr(0, reg->str().rfind('/')), undoFile, text);
}

}  // namespace

FilesBefore todaysBackupsBefore(FileSystem& fs, const Clock& clock) {
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    const Bytes today = dateStamp(clock);
    FilesBefore before;
    for (IniKind kind : kIniKinds) {
        const Bytes path = paths.store(generationBackupName(kind, today));
        if (auto bytes = fs.readBytes(path, kMaxSectionedFile)) before.emplace(path, std::move(*bytes));
    }
    return before;
}

std::string runReport(const Controls& ui, RunResult& result, FileSystem& fs, const FilesBefore& before,
                      const LocaleText& text) {
    std::string out;
    for (LabelId id : {LabelId::Label4, LabelId::Label3, LabelId::Label2}) {
        const Bytes caption = ui.caption(id);
        if (!caption.empty()) out += text.fromCp932(caption) + "\n";
    }
    if (result.basesMade)
        out += "made the comparison bases of " + stampDate(*result.basesMade) + " (date stamp " + *result.basesMade +
               ")\n";
    for (const std::string& note : result.notes) out += text.fromUtf8(note) + "\n";
    for (const WrittenCheckFile& written : result.checkFiles) {
        if (written.byName) out += "file lists compared by file name: more changes than the line comparison holds\n";
        if (written.byKey)
            out += "INI files compared by section and key: more changes than the line comparison holds\n";
        out += "check file " + hostPathText(fs, written.path, text) + "\n";
        if (written.path == result.registryCheckFile) {
            out += registryCheckFileText(fs, written.path, text, result);
            if (!result.registryUndoFile.empty()) out += undoLine(fs, result.registryUndoFile, text);
            continue;
        }
        out += checkFileText(fs, written, before, text, result);
    }
    for (const Bytes& dated : result.datedCopies) out += "dated copy " + hostPathText(fs, dated, text) + "\n";
    for (const Bytes& removed : result.removedFiles)
        out += "removed old store file " + hostPathText(fs, removed, text) + "\n";
    return out;
}

std::string failureLine(const RunFailure& failure, FileSystem& fs, const LocaleText& text) {
    std::string line = "torumek: " + text.fromUtf8(failure.step);
    if (!failure.path.empty()) line += ": " + hostPathText(fs, failure.path, text);
    if (!failure.reason.empty()) line += ": " + text.fromUtf8(failure.reason);
    return line + "\n";
}

}  // namespace torumek
