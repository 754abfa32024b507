/*
 * Finds what changed between two sets of INI files read at different times, with one entry for
 * each file that differs or that only one side could read. readIniFiles makes a set;
 * compareIniFiles goes through the names of both and is given no file system, so it works on the
 * bytes already held. Each pair of texts goes onto an in-memory drive, where CompareIniFiles
 * writes a check file whose lines are then read back as the result.
 */
#include "watch/trace/trace_ini.h"

#include <cstdint>
#include <set>

#include "platform/clock.h"
#include "platform/headless_controls.h"
#include "platform/no_programs.h"
#include "store/check_file_format.h"
#include "store/check_file_lines.h"
#include "store/run_result.h"
#include "watch/compare_ini_by_key.h"
#include "watch/trace/memory_files.h"

namespace torumek {

namespace {

// Far beyond any INI file Windows reads (64 KB on Windows 3.1).
constexpr std::uint64_t kMaxIniBytes = 4 << 20;

// Why a file could not be read, in the words of the report.
std::string unreadText(const FsError& why) {
    // The shift undoes the one in the constant: 4 << 20 is 4194304 bytes, and >> 20 gives back 4
    // for "over the 4 MB limit".
    if (why == FsStatus::TooBig) return "over the " + std::to_string(kMaxIniBytes >> 20) + " MB limit";
    const std::string reason = fsStatusText(why);
    return why.operation.empty() ? reason : why.operation + ": " + reason;
}

// Before and after, as far as either could not be read.
std::string unreadSides(const Result<std::string>* before, const Result<std::string>* after) {
    // A null side means the file was not in that set, which is no failure and adds nothing. With
    // both sides unread the text becomes "before: ...; after: ...".
    std::string out;
    if (before && !*before) out = "before: " + unreadText(before->error());
    if (after && !*after) out += (out.empty() ? "after: " : "; after: ") + unreadText(after->error());
    return out;
}

}  // namespace

IniFiles readIniFiles(FileSystem& fs, const Bytes& dosWindows) {
    return fs.readFilesIn(dosWindows, ".ini", kMaxIniBytes);
}

std::vector<IniFileChange> compareIniFiles(const IniFiles& before, const IniFiles& after,
                                           const std::string& windowsHostDir, const Bytes& stamp) {
    // The set holds a name found on both sides once and keeps the result in name order.
    std::set<std::string> names;
    for (const auto& [name, text] : before) names.insert(name);
    for (const auto& [name, text] : after) names.insert(name);
    const CheckFileTexts texts;
    std::vector<IniFileChange> changes;
    for (const std::string& name : names) {
        const auto b = before.find(name);
        const auto a = after.find(name);
        const bool inBefore = b != before.end();
        const bool inAfter = a != after.end();
        std::string host = windowsHostDir;
        host += '/';
        host += name;
        IniFileChange change{std::move(host), IniFileChange::Status::Compared, {}, {}};
        // One that could not be read both times, for the same reason, is left to the file list.
        if (inBefore && inAfter && !b->second && !a->second && b->second.status() == a->second.status() &&
            b->second.error().error == a->second.error().error)
            continue;
        // An added or deleted file passes null for its absent side, so it goes on to the
        // comparison; only a side that is there but unread ends here.
        change.unread = unreadSides(inBefore ? &b->second : nullptr, inAfter ? &a->second : nullptr);
        if (!change.unread.empty()) {
            change.status = IniFileChange::Status::Unread;
            changes.push_back(std::move(change));
            continue;
        }
        // Past the check above, a side that is present holds its text, so the dereference is
        // valid.
        const std::string baseText = inBefore ? *b->second : std::string();
        const std::string currentText = inAfter ? *a->second : std::string();
        // Equal texts are skipped only for a file on both sides: an added file that is empty still
        // gets its entry.
        if (inBefore && inAfter && baseText == currentText) continue;

        // A new drive for each name, so no check file of an earlier comparison can be taken for
        // this one's.
        MemoryFiles memory;
        memory.files["C:\\BASE.INI"] = baseText;
        memory.files["C:\\CURRENT.INI"] = currentText;
        SystemClock clock;
        NoPrograms programs;
        Platform platform{memory, clock, programs};
        HeadlessControls ui;
        CompareFailure failure;
        const CompareOutcome outcome = CompareIniFiles(ui, platform, "C:\\BASE.INI", "C:\\CURRENT.INI", "C:\\CHECK.CHK",
                                                       stamp, texts.added, texts.deleted, &failure, &change.byKey);
        if (outcome == CompareOutcome::Changed) {
            std::vector<Bytes> lines = checkFileReportLines(splitFileLines(memory.files["C:\\CHECK.CHK"]),
                                                            splitFileLines(baseText), splitFileLines(currentText));
            if (!lines.empty()) lines.erase(lines.begin());  // the header names no change
            change.lines = std::move(lines);
        } else if (outcome != CompareOutcome::NoChange) {
            change.status = IniFileChange::Status::Abandoned;
            change.unread = failure.step + ": " + failure.reason;
        }
        // NoChange ends here too: the file is listed as Compared with no lines, because its bytes
        // differ or it is on one side only.
        changes.push_back(std::move(change));
    }
    return changes;
}

}  // namespace torumek
