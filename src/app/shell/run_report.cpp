/*
 * Turns the outcome of a run into the text the user reads. todaysBackupsBefore has to be called
 * ahead of the run; runReport is then given its map and prefers those contents to the disk when it
 * reads a comparison base. Paths are shown as host paths where there is one, and CP932 text is
 * converted to the locale's encoding on its way out.
 */
#include "app/shell/run_report.h"

#include "app/shell/check_file_lines.h"
#include "store/store_paths.h"

namespace torumek {

namespace {

// Check files and INI files are small; anything larger is not read for the
// report.
constexpr std::uint64_t kMaxReportedFile = 64u << 20;

std::string hostPathText(FileSystem& fs, const Bytes& dosPath, const LocaleText& text) {
    const std::optional<std::string> host = fs.hostPath(dosPath);
    return host ? text.fromUtf8(*host) : text.fromCp932(dosPath);
}

// An entry in `before` wins over the file on disk. It is found by the exact bytes of the DOS path,
// so both sides must spell the path alike. With the default empty map the disk is read; nullopt
// means the file could not be read.
std::optional<std::vector<Bytes>> fileLines(FileSystem& fs, const Bytes& dosPath, const FilesBefore& before = {}) {
    const auto kept = before.find(dosPath);
    if (kept != before.end()) return splitFileLines(kept->second);
    const std::optional<std::string> bytes = fs.readBytes(dosPath, kMaxReportedFile);
    if (!bytes) return std::nullopt;
    return splitFileLines(*bytes);
}

// "261220" as "2026-12-20"; DOS dates run from 1980.
std::string stampDate(const Bytes& stamp) {
    // A stamp of another length is shown unchanged, which also keeps the indexing below in range.
    if (stamp.size() != 6) return stamp;
    const int yy = (stamp[0] - '0') * 10 + (stamp[1] - '0');
    // Years 80 to 99 fall in the 1900s and 00 to 79 in the 2000s: "991231" gives "1999-12-31".
    return std::to_string(yy >= 80 ? 1900 + yy : 2000 + yy) + "-" + stamp.substr(2, 2) + "-" + stamp.substr(4, 2);
}

}  // namespace

FilesBefore todaysBackupsBefore(FileSystem& fs, const Clock& clock) {
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    const Bytes today = dateStamp(clock);
    FilesBefore before;
    for (IniKind kind : {IniKind::System, IniKind::Win}) {
        const Bytes path = paths.store(generationBackupName(kind, today));
        // A backup that cannot be read gets no entry, so fileLines later turns to the disk for it.
        if (auto bytes = fs.readBytes(path, kMaxReportedFile)) before.emplace(path, std::move(*bytes));
    }
    return before;
}

std::string runReport(const Controls& ui, const RunResult& result, FileSystem& fs, const FilesBefore& before,
                      const LocaleText& text) {
    std::string out;
    for (LabelId id : {LabelId::Label4, LabelId::Label3, LabelId::Label2}) {
        const Bytes caption = ui.caption(id);
        if (!caption.empty()) out += text.fromCp932(caption) + "\n";
    }
    if (result.basesMade)
        out += "made the comparison bases of " + stampDate(*result.basesMade) + " (date stamp " + *result.basesMade +
               ")\n";
    for (const WrittenCheckFile& written : result.checkFiles) {
        if (written.byName) out += "file lists compared by file name: more changes than the line comparison holds\n";
        out += "check file " + hostPathText(fs, written.path, text) + "\n";
        const std::optional<std::vector<Bytes>> lines = fileLines(fs, written.path);
        // An unreadable check file still has its path reported, and the loop goes on to the next
        // one.
        if (!lines) {
            out += "  (cannot be read)\n";
            continue;
        }
        // Both stay empty for a check file without sections, and checkFileReportLines then gets
        // the lines alone.
        std::optional<std::vector<Bytes>> base;
        std::optional<std::vector<Bytes>> current;
        if (written.sectioned) {
            // The base may have been overwritten during the run, so its earlier contents count;
            // the current side is read as it stands now.
            base = fileLines(fs, written.base, before);
            current = fileLines(fs, written.current);
        }
        for (const Bytes& line : checkFileReportLines(*lines, base, current)) out += "  " + text.fromCp932(line) + "\n";
    }
    for (const Bytes& dated : result.datedCopies) out += "dated copy " + hostPathText(fs, dated, text) + "\n";
    for (const Bytes& removed : result.removedFiles)
        out += "removed old store file " + hostPathText(fs, removed, text) + "\n";
    return out;
}

std::string failureLine(const RunFailure& failure, FileSystem& fs, const LocaleText& text) {
    // An empty path or reason is left out along with its colon: step "A" with reason "B" and no
    // path gives "torumek: A: B".
    std::string line = "torumek: " + failure.step;
    if (!failure.path.empty()) line += ": " + hostPathText(fs, failure.path, text);
    if (!failure.reason.empty()) line += ": " + failure.reason;
    return line + "\n";
}

}  // namespace torumek
