#include "app/cli/run_report.h"

#include <cerrno>
#include <cstring>

#include "app/cli/undo_line.h"
#include "app/shell/step_words.h"
#include "platform/cp932_text.h"
#include "platform/drive_owner.h"
#include "platform/message_catalogue.h"
#include "registry/registry_readable.h"
#include "store/check_file_lines.h"
#include "store/registry_names.h"
#include "store/store_paths.h"
#include "watch/finding_texts.h"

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

// Bytes of the UTF-8 character at `pos`: a byte that continues one never
// starts a cut.
std::size_t utf8CharacterLength(std::string_view text, std::size_t pos) {
    std::size_t n = 1;
    while (pos + n < text.size() && (static_cast<unsigned char>(text[pos + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// Its first characters and how many bytes are left out; CP932 unless the
// character length says otherwise.
std::string cutLine(const std::string& line,
                    std::size_t (*characterLength)(std::string_view, std::size_t) = cp932CharacterLength) {
    std::size_t end = 0;
    while (end < kMaxShownLine) end += characterLength(line, end);
    // The note stands among CP932 bytes, hence in English.
    return line.substr(0, end) + "... (" + std::to_string(line.size() - end) + " more bytes in the check file)";
}

// A check file the report cannot read (or read to its end) ends the run
// as a failed read after it does: the report says why, so does the
// failure.
std::string unreadText(RunResult& result, const Bytes& path, const FsError& error, const char* what,
                       const LocaleText& text) {
    result.fail("reading the check file", path, error);
    return text.fromUtf8(filled("  (%s: %s)", {tr(what), fsStatusText(error)})) + "\n";
}

// Read a line at a time: a big check file is never held whole, a long
// line once.
std::string checkFileText(FileSystem& fs, const WrittenCheckFile& written, const FilesBefore& before,
                          const LocaleText& text, RunResult& result) {
    Result<std::unique_ptr<LineReader>> opened = fs.reader(written.path);
    if (!opened) return unreadText(result, written.path, opened.error(), trLater("cannot be read"), text);
    std::unique_ptr<LineReader> reader = std::move(*opened);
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
    if (reader->failed())
        out += unreadText(result, written.path, reader->failure(), trLater("cannot be read further"), text);
    return out;
}

// The registry's check file has no length limit: it is read a line at a
// time, and an updated value's old and new data are paired for a person.
std::string registryCheckFileText(FileSystem& fs, const Bytes& path, const LocaleText& text, RunResult& result) {
    Result<std::unique_ptr<LineReader>> opened = fs.reader(path);
    if (!opened) return unreadText(result, path, opened.error(), trLater("cannot be read"), text);
    std::unique_ptr<LineReader> reader = std::move(*opened);
    std::vector<Bytes> lines;
    Bytes line;
    while (reader->next(line)) lines.push_back(line);
    std::string out;
    for (const std::string& shown : readableRegistryLines(checkFileReportLines(lines, std::nullopt, std::nullopt))) {
        out += "  ";
        out += text.fromUtf8(shown.size() > kMaxShownLine ? cutLine(shown, utf8CharacterLength) : shown);
        out += '\n';
    }
    if (reader->failed()) out += unreadText(result, path, reader->failure(), trLater("cannot be read further"), text);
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
    if (!reg) return text.fromUtf8(tr("undo file ")) + hostPathText(fs, undoFile, text) + "\n";
    return undoFileLine(hostPathText(fs, undoFile, text), reg->parent().str(), undoFile, text);
}

// "STEP: HOST PATH: REASON", as the failure line and the report say it.
std::string failureText(const RunFailure& failure, FileSystem& fs, const LocaleText& text) {
    std::string line = text.fromUtf8(shownStepWords(failure.step));
    if (!failure.path.empty()) line += ": " + hostPathText(fs, failure.path, text);
    if (!failure.reason.empty()) line += ": " + text.fromUtf8(failure.reason);
    return line;
}

}  // namespace

FilesBefore todaysBackupsBefore(FileSystem& fs, const Store& store) {
    FilesBefore before;
    for (IniKind kind : kIniKinds) {
        const Bytes path = store.paths.store(generationBackupName(kind, store.today));
        if (auto bytes = fs.readBytes(path, kMaxSectionedFile)) before.emplace(path, std::move(*bytes));
    }
    return before;
}

std::string runReport(RunResult& result, FileSystem& fs, const FilesBefore& before, const LocaleText& text) {
    std::string out;
    // WIN.INI first, the directories last, as the report has always put them.
    const std::array<FindingLine, 3> found = findingTexts(result.stages);
    for (auto line = found.rbegin(); line != found.rend(); ++line)
        if (!line->text.empty()) out += text.fromCp932(line->text) + "\n";
    if (result.basesMade)
        out += text.fromUtf8(filled(tr("made the comparison bases of %s (date stamp %s)"),
                                    {stampDate(*result.basesMade), *result.basesMade})) +
               "\n";
    for (const std::string& note : result.notes) out += text.fromUtf8(note) + "\n";
    // The failure line tells the run's first failure only.
    const std::optional<RunFailure>& registryFailure = result.registry.failure;
    if (registryFailure && result.failure && *registryFailure != *result.failure)
        out += text.fromUtf8(tr("registry check ended early: ")) + failureText(*registryFailure, fs, text) + "\n";
    for (const WrittenCheckFile& written : result.checkFiles) {
        if (written.byName)
            out += text.fromUtf8(tr("file lists compared by file name: more changes than the line comparison holds")) +
                   "\n";
        if (written.byKey)
            out += text.fromUtf8(
                       tr("INI files compared by section and key: more changes than the line comparison holds")) +
                   "\n";
        out += text.fromUtf8(tr("check file ")) + hostPathText(fs, written.path, text) + "\n";
        if (written.path == result.registryCheckFile) {
            out += registryCheckFileText(fs, written.path, text, result);
            if (!result.registryUndoFile.empty()) out += undoLine(fs, result.registryUndoFile, text);
            out += notUndoneText(result.registryNotUndone, text);
            continue;
        }
        out += checkFileText(fs, written, before, text, result);
    }
    for (const Bytes& dated : result.datedCopies)
        out += text.fromUtf8(tr("dated copy ")) + hostPathText(fs, dated, text) + "\n";
    return out + removedFilesLine(result, fs, text);
}

std::string removedFilesLine(const RunResult& result, FileSystem& fs, const LocaleText& text) {
    if (result.removedFiles.empty()) return "";
    const std::size_t n = result.removedFiles.size();
    const Bytes store = StorePaths::fromCurrentDirectory(fs).storeDir();
    std::string line =
        filled(text.fromUtf8(trn("removed %s old store file from %s:", "removed %s old store files from %s:", n)),
               {std::to_string(n), hostPathText(fs, store.substr(0, store.size() - 1), text)});
    for (const Bytes& removed : result.removedFiles) {
        line += ' ';
        line += text.fromCp932(removed.substr(removed.rfind('\\') + 1));
    }
    return line + "\n";
}

std::string failureLine(const RunFailure& failure, FileSystem& fs, const LocaleText& text) {
    std::string line = "torumek: " + failureText(failure, fs, text);
    const bool denied = failure.reason.find(std::strerror(EACCES)) != std::string::npos ||
                        failure.reason.find(std::strerror(EPERM)) != std::string::npos;
    if (const std::optional<HostPath> store = fs.hostPath(StorePaths::fromCurrentDirectory(fs).storeDir());
        denied && store)
        line += text.fromUtf8(storeOwnerNote(store->str(), fs.hostPath(failure.path)));
    return line + "\n";
}

}  // namespace torumek
