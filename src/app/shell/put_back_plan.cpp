/*
 * Collects what a registry or trace store file offers to put back, and puts a single INI file
 * back. putBackPlan only reads: registry lines come from the undo file, INI files from their
 * Before and After copies, which are matched to the trace file's headings by position. putIniBack
 * takes one INI entry of such a plan and writes the Before bytes only while the file on the drive
 * still equals the After copy.
 */
#include "app/shell/put_back_plan.h"

#include "app/shell/change_rows.h"
#include "app/shell/undo_file_summary.h"
#include "browser/dropped_file.h"
#include "platform/cp932.h"
#include "platform/cp932_text.h"
#include "platform/utf8.h"
#include "store/check_file_format.h"
#include "store/run_result.h"
#include "store/store_paths.h"
#include "store/trace_names.h"

namespace torumek {

namespace {

// Far beyond any undo file or INI file the store keeps.
constexpr std::uint64_t kMaxPutBackBytes = std::uint64_t{64} << 20;

constexpr std::string_view kNotUndone = "; not undone: ";

void readUndoFile(FileSystem& fs, const Bytes& dosPath, PutBackPlan& plan) {
    const Result<std::string> bytes = fs.readBytes(dosPath, kMaxPutBackBytes);
    if (!bytes) {
        // A missing undo file is no problem to report: the plan just has no registry part. Other
        // failures are told in registryProblem.
        if (bytes.status() != FsStatus::NotFound) plan.registryProblem = fsStatusText(bytes.error());
        return;
    }
    RegistryPutBack registry{dosPath, {}, {}};
    for (const std::string& line : utf16leLines(*bytes)) {
        if (line.empty() || line.rfind("Windows Registry Editor", 0) == 0) continue;
        // Tested before the plain ';' below, which would otherwise drop these lines as comments.
        if (line.rfind(kNotUndone, 0) == 0)
            registry.notUndone.push_back(line.substr(kNotUndone.size()));
        else if (line[0] != ';')
            registry.lines.push_back(line);
    }
    plan.registry = std::move(registry);
}

struct IniHeading {
    Bytes path;  // the host path as the trace file names it, CP932
    std::vector<Bytes> lines;
};

// The trace file's INI files, in its order, each with its lines.
std::optional<std::vector<IniHeading>> iniHeadings(FileSystem& fs, const Bytes& tracePath) {
    // nullopt when the file cannot be opened or a read fails part-way; a file without headings
    // gives an empty list.
    std::unique_ptr<LineReader> reader = fs.openRead(tracePath);
    if (!reader) return std::nullopt;
    const Bytes heading = "INI file ";
    std::vector<IniHeading> out;
    bool under = false;
    Bytes line;
    while (reader->next(line)) {
        // under is set only by a heading, so out has an entry for back() to reach; an unindented
        // line that is no heading clears it, and indented lines after that are passed over.
        if (under && beginsWith(line, "  ")) {
            out.back().lines.push_back(line.substr(2));
        } else if (beginsWith(line, heading)) {
            out.push_back({line.substr(heading.size()), {}});
            under = true;
        } else {
            under = false;
        }
        line.clear();
    }
    if (reader->failed()) return std::nullopt;
    return out;
}

// "[section] text" of an INI check-file line, as it returns or goes.
void sortIniLine(const Bytes& line, IniPutBack& ini) {
    const CheckFileTexts texts;
    std::string_view rest = line;
    Bytes section;
    if (!rest.empty() && rest[0] == '[') {
        // The section keeps its "] ", so "[fonts] " and the text after the tag join to "[fonts]
        // a=1" as they are.
        const std::size_t close = rest.find("] ");
        if (close != std::string_view::npos) {
            section = Bytes(rest.substr(0, close + 2));
            rest.remove_prefix(close + 2);
        }
    }
    // Deleted text returns; added and updated text is what the changed file holds, so it goes. A
    // line with none of the tags is dropped.
    for (const Bytes* tag : {&texts.added, &texts.updated, &texts.deleted}) {
        if (!beginsWith(rest, *tag)) continue;
        const std::string shown = cp932ToUtf8Lossy(section + Bytes(rest.substr(tag->size())));
        (tag == &texts.deleted ? ini.returning : ini.going).push_back(shown);
        return;
    }
}

void readIniCopies(FileSystem& fs, const StorePaths& paths, const Bytes& traceFile, PutBackPlan& plan) {
    const std::optional<std::vector<IniHeading>> headings = iniHeadings(fs, paths.store(traceFile));
    if (!headings) return;
    const Bytes windows = paths.windows("");
    const std::optional<HostPath> windowsHost = fs.hostPath(windows.substr(0, windows.size() - 1));
    // In CP932 because the headings are, and ended by "/" so that a sibling such as "windows2"
    // does not pass for the folder. It stays empty when the folder has no host path, and then
    // every INI file is left out.
    const Bytes windowsDir = windowsHost ? hostNameToCp932(windowsHost->str()) + "/" : Bytes();
    // The index names the copies, so files that are left out still count: dropping one from the
    // list would pair the next with the wrong copies.
    for (std::size_t i = 0; i < headings->size(); ++i) {
        const IniHeading& h = (*headings)[i];
        const std::string shown = cp932ToUtf8Lossy(h.path);
        if (i >= static_cast<std::size_t>(kTraceIniCopies)) {
            plan.iniLeftOut.push_back(shown + "（控えがありません）");
            continue;
        }
        const int index = static_cast<int>(i);
        const Result<std::string> before =
            fs.readBytes(paths.store(traceIniCopyName(traceFile, index, IniCopySide::Before)), kMaxPutBackBytes);
        const Result<std::string> after =
            fs.readBytes(paths.store(traceIniCopyName(traceFile, index, IniCopySide::After)), kMaxPutBackBytes);
        // Only a file of the Windows folder itself, named as the drive names it.
        const bool inWindows = !windowsDir.empty() && beginsWith(h.path, windowsDir);
        const Bytes name = inWindows ? h.path.substr(windowsDir.size()) : Bytes();
        if (!inWindows || !isPlainFileName(name) || !before || !after) {
            plan.iniLeftOut.push_back(shown + "（控えがありません）");
            continue;
        }
        IniPutBack ini{windows + name, shown, *before, *after, {}, {}};
        for (const Bytes& line : h.lines) sortIniLine(line, ini);
        plan.ini.push_back(std::move(ini));
    }
}

}  // namespace

std::vector<std::string> utf16leLines(const std::string& bytes) {
    std::vector<std::string> lines(1);
    std::size_t at = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE' ? 2 : 0;
    auto unit = [&](std::size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) |
               (static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8);
    };
    bool afterCr = false;
    for (; at + 1 < bytes.size(); at += 2) {
        unsigned c = unit(at);
        // CR LF is a single end; a CR or an LF alone ends a line too.
        if (c == '\n' && afterCr) {
            afterCr = false;
            continue;
        }
        afterCr = c == '\r';
        if (c == '\r' || c == '\n') {
            lines.emplace_back();
            continue;
        }
        if (c >= 0xD800 && c < 0xDC00 && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 && unit(at + 2) < 0xE000) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step then passes the
            // second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            at += 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        appendUtf8(lines.back(), c);
    }
    // Each line end opens a new line, so a text that ends in one leaves an empty last line. Only
    // that one goes: "a\n\n" gives "a" and "".
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

PutBackPlan putBackPlan(FileSystem& fs, const Bytes& storeName) {
    PutBackPlan plan;
    const ChangeFileKind kind = changeFileKind(storeName);
    if (!isPlainFileName(storeName) || (kind != ChangeFileKind::Registry && kind != ChangeFileKind::Trace)) return plan;
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    if (const std::optional<Bytes> undo = undoFileNameFor(storeName)) readUndoFile(fs, paths.store(*undo), plan);
    if (kind == ChangeFileKind::Trace) readIniCopies(fs, paths, storeName, plan);
    return plan;
}

IniPutBackOutcome putIniBack(FileSystem& fs, const IniPutBack& ini) {
    const Result<std::string> now = fs.readBytes(ini.dosPath, kMaxPutBackBytes);
    if (!now)
        return {now.status() == FsStatus::NotFound ? IniPutBackResult::ChangedSince : IniPutBackResult::Failed,
                now.error()};
    // Any byte that differs from the After copy ends the call here, with nothing written.
    if (*now != ini.after) return {IniPutBackResult::ChangedSince, FsStatus::Ok};
    FsError status = FsStatus::Ok;
    std::unique_ptr<LineWriter> writer = fs.openWrite(ini.dosPath, &status);
    // commit() is reached only when all bytes were written; otherwise the writer's own failure
    // becomes the status.
    if (writer) status = writer->writeBytes(ini.before) ? writer->commit().error() : writer->failure();
    if (status != FsStatus::Ok) return {IniPutBackResult::Failed, status};
    return {IniPutBackResult::Written, FsStatus::Ok};
}

}  // namespace torumek
