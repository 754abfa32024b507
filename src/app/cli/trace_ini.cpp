/*
 * Reads the INI files of a folder into memory and, given two such readings, tells which files
 * changed and on which lines. readIniFiles keeps a failed read in its map beside the good ones, so
 * that compareIniFiles can tell an unreadable file from an absent one. The line comparison is
 * given in-memory files, so the check file it makes never reaches the disk. Changes come out in
 * the order of their file names.
 */
#include "app/cli/trace_ini.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "app/cli/memory_files.h"
#include "app/shell/check_file_lines.h"
#include "platform/clock.h"
#include "platform/headless_controls.h"
#include "platform/no_programs.h"
#include "store/run_result.h"
#include "watch/check_file_format.h"
#include "watch/compare_ini_by_key.h"

namespace torumek {

namespace {

// Far beyond any INI file Windows reads (64 KB on Windows 3.1).
constexpr off_t kMaxIniBytes = 4 << 20;

// At least one character must stand before the extension: "a.ini" passes, ".ini" does not. Setting
// bit 0x20 turns 'I' (0x49) into 'i' (0x69), so either case matches.
bool hasIniExtension(const std::string& name) {
    if (name.size() < 5) return false;
    const std::string ext = name.substr(name.size() - 4);
    return ext[0] == '.' && (ext[1] | 0x20) == 'i' && (ext[2] | 0x20) == 'n' && (ext[3] | 0x20) == 'i';
}

// O_NOFOLLOW refuses a symbolic link and O_NONBLOCK keeps the open of a FIFO from hanging. fstat
// then judges the very file that was opened, and one that is not regular leaves with the
// NotRegular set at the start.
Result<std::string> readSmallFile(int dirFd, const char* name) {
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errnoError(errno, "opening", HostPath(name));
    struct stat st {};
    Result<std::string> text = FsError(FsStatus::NotRegular);
    if (::fstat(fd, &st) != 0) {
        text = errnoError(errno, "reading its status", HostPath(name));
    } else if (S_ISREG(st.st_mode) && st.st_size > kMaxIniBytes) {
        text = FsError(FsStatus::TooBig);
    } else if (S_ISREG(st.st_mode)) {
        // The buffer is sized once: what is appended after fstat is not read, and a file that
        // shrank ends the loop with a read of 0 and is cut to what came. A file of 0 bytes skips
        // the loop and gives an empty text, not an error.
        std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t got = 0;
        text = std::string();
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            // A failed read is never the file's end.
            if (n < 0) text = errnoError(errno, "reading", HostPath(name));
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        // After a failed read text holds the error, which the partial bytes must not replace.
        if (text) text = std::move(bytes);
    }
    ::close(fd);
    return text;
}

// Why a file could not be read, in the words of the report.
std::string unreadText(const FsError& why) {
    if (why == FsStatus::TooBig) return "over the " + std::to_string(kMaxIniBytes >> 20) + " MB limit";
    const std::string reason = fsStatusText(why);
    return why.operation.empty() ? reason : why.operation + ": " + reason;
}

// Before and after, as far as either could not be read.
std::string unreadSides(const Result<std::string>* before, const Result<std::string>* after) {
    // A null side means the file was not there, which is no failure. An empty result therefore
    // means that no side failed to read, and the caller relies on that.
    std::string out;
    if (before && !*before) out = "before: " + unreadText(before->error());
    if (after && !*after) out += (out.empty() ? "after: " : "; after: ") + unreadText(after->error());
    return out;
}

}  // namespace

IniFiles readIniFiles(const std::string& windowsHostDir) {
    IniFiles files;
    DIR* d = ::opendir(windowsHostDir.c_str());
    if (!d) return files;
    while (const dirent* e = ::readdir(d)) {
        if (!hasIniExtension(e->d_name)) continue;
        // Some file systems do not report a type; DT_UNKNOWN goes on to readSmallFile, whose fstat
        // decides.
        if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN) continue;
        files.emplace(e->d_name, readSmallFile(::dirfd(d), e->d_name));
    }
    ::closedir(d);
    return files;
}

std::vector<IniFileChange> compareIniFiles(const IniFiles& before, const IniFiles& after,
                                           const std::string& windowsHostDir, const Bytes& stamp) {
    // The union of both sides, so that files which appeared or vanished are compared too.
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
        change.unread = unreadSides(inBefore ? &b->second : nullptr, inAfter ? &a->second : nullptr);
        if (!change.unread.empty()) {
            change.status = IniFileChange::Status::Unread;
            changes.push_back(std::move(change));
            continue;
        }
        const std::string baseText = inBefore ? *b->second : std::string();
        const std::string currentText = inAfter ? *a->second : std::string();
        // The presence tests matter for an empty file that was created or deleted: both texts are
        // "" then, yet it is a change and is listed, if without lines.
        if (inBefore && inAfter && baseText == currentText) continue;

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
            // For an abandoned comparison unread carries the failed step and its reason, not a
            // read error.
            change.status = IniFileChange::Status::Abandoned;
            change.unread = failure.step + ": " + failure.reason;
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

}  // namespace torumek
