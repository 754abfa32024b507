/*
 * Turns a TraceReport into lines of text, once for the report file and once for standard output.
 * Both go through reportLines, which builds each line from pieces tagged with their encoding; the
 * callers then convert each piece for their own output. This keeps the two texts in step, since a
 * line added to reportLines appears in both. The flag forPerson chooses between fixed English with
 * raw check-file lines and translated words with the registry in readable form.
 */
#include "app/cli/trace_report.h"

#include "app/cli/undo_line.h"
#include "app/shell/step_words.h"
#include "platform/cp932.h"
#include "platform/dos_path.h"
#include "platform/message_catalogue.h"
#include "platform/time_text.h"
#include "registry/registry_entries.h"
#include "registry/registry_readable.h"
#include "store/check_file_format.h"
#include "store/check_file_lines.h"

namespace torumek {

namespace {

// A line of the report in pieces: host bytes (paths, the command) and CP932 texts are converted each their
// own way at the edge; UTF-8 pieces (the registry as a person reads it) stand only on standard output.
struct Piece {
    // The tag must match the bytes, as it alone decides the conversion: a CP932 text tagged Host
    // would be converted a second time.
    enum class Kind { Host, Cp932, Utf8 };
    Kind kind;
    std::string bytes;
};
using Line = std::vector<Piece>;

Piece host(std::string s) { return {Piece::Kind::Host, std::move(s)}; }
Piece cp932(std::string s) { return {Piece::Kind::Cp932, std::move(s)}; }
Piece utf8(std::string s) { return {Piece::Kind::Utf8, std::move(s)}; }
// The report's own words: the trace file keeps the English, standard output says them in the user's language.
Piece word(bool forPerson, const char* english, std::string_view arg = {}) {
    // arg takes the place of %s: "command exit status: %s" with "3" gives "command exit status:
    // 3". The English is looked up in the catalogue only for a person.
    return forPerson ? utf8(filled(tr(english), {arg})) : cp932(filled(english, {arg}));
}

std::string entryText(const SnapshotEntry& e) {
    const timespec t{static_cast<std::time_t>(e.mtimeSeconds), static_cast<long>(e.mtimeNanoseconds)};
    return modificationTimeText(t) + "  " + std::to_string(e.size) + " bytes";
}

// Builds the lines for both outputs. With forPerson false it makes no Utf8 piece, and
// traceReportLines depends on that.
std::vector<Line> reportLines(const TraceReport& r, bool forPerson) {
    const CheckFileTexts texts;
    std::vector<Line> out;
    std::string command;
    // Arguments are joined by a space without quoting, so {"wine", "a b.exe"} reads "wine a
    // b.exe".
    for (const std::string& a : r.command) command += (command.empty() ? "" : " ") + a;
    out.push_back({word(forPerson, "trace of: "), host(command)});
    out.push_back({word(forPerson, "drive: "), host(r.root),
                   word(forPerson, r.wholeDrive ? trLater(" (whole drive)") : trLater(" (watched folders)"))});
    switch (r.end.kind) {
        case CommandEnd::Kind::Exited:
            out.push_back({word(forPerson, "command exit status: %s", std::to_string(r.end.code))});
            break;
        case CommandEnd::Kind::Signalled:
            out.push_back({word(forPerson, "command ended by signal %s", std::to_string(r.end.code))});
            break;
        case CommandEnd::Kind::NotStarted:
            out.push_back({word(forPerson, "command not started: "), host(r.end.error)});
            break;
    }
    // Registry changes taken out by an ignore rule do not count in changed(), so "no change" can
    // stand above lines that tell of left-out ones.
    if (!r.changed()) out.push_back({word(forPerson, "no change")});
    for (const TraceReport::FileChange& f : r.files) {
        // The kind says which entries may be dereferenced: Added needs after, Deleted needs
        // before, Changed needs both. Whoever fills files must keep to this.
        switch (f.kind) {
            case TraceReport::FileChange::Kind::Added:
                out.push_back({cp932(texts.added), host(f.hostPath), cp932("  " + entryText(*f.after))});
                break;
            case TraceReport::FileChange::Kind::Deleted:
                out.push_back({cp932(texts.deleted), host(f.hostPath), cp932("  " + entryText(*f.before))});
                break;
            case TraceReport::FileChange::Kind::Changed:
                // A file that grew from 100 to 120 bytes ends in "120 bytes (was ... 100 bytes)";
                // with the kReplaced bit set, the bracket closes with ", replaced)".
                out.push_back({cp932(texts.updated), host(f.hostPath),
                               cp932("  " + entryText(*f.after) + " (was " + entryText(*f.before) +
                                     ((f.change & kReplaced) ? ", replaced)" : ")"))});
                break;
        }
    }
    for (const IniFileChange& ini : r.ini) {
        out.push_back({word(forPerson, "INI file "), host(ini.hostPath)});
        // For Unread and Abandoned the note is all that follows the file's name, since
        // compareIniFiles gives these no lines.
        if (ini.status == IniFileChange::Status::Unread)
            out.push_back({cp932("  "), word(forPerson, "(cannot be read %s; not compared line by line)", ini.unread)});
        if (ini.status == IniFileChange::Status::Abandoned)
            out.push_back({cp932("  "), word(forPerson, "(comparison abandoned: %s)", ini.unread)});
        if (ini.byKey)
            out.push_back(
                {cp932("  "),
                 word(forPerson, "(compared by section and key: more changes than the line comparison holds)")});
        for (const Bytes& line : ini.lines) out.push_back({cp932("  " + line)});
    }
    if (!r.registry.empty()) out.push_back({word(forPerson, "registry")});
    if (forPerson) {
        for (const std::string& line : readableRegistryChanges(r.registry)) out.push_back({utf8("  " + line)});
    } else {
        for (const Bytes& line : r.registry) out.push_back({cp932("  " + line)});
    }
    for (const TraceReport::LeftOut& l : r.registryLeftOut) {
        const std::string count = std::to_string(l.count);
        // A person's language may have other plural rules, so trn picks the form by count; the
        // fixed English only sets 1 apart from the rest. The rule itself stays CP932 in both
        // outputs.
        Line line{forPerson ? utf8(filled(trn("registry: %s change left out by the rule ",
                                              "registry: %s changes left out by the rule ", l.count),
                                          {count}))
                            : cp932("registry: " + count + (l.count == 1 ? " change" : " changes") +
                                    " left out by the rule "),
                  cp932(l.rule)};
        if (l.shipped) {
            line.push_back(word(forPerson, " (built in)"));
        } else {
            // A rule of the user's own is followed by the path of the list that holds it, so that
            // the user knows which file to edit.
            line.insert(line.end(), {cp932(" ("), host(r.ignoreList), cp932(")")});
        }
        out.push_back(std::move(line));
    }
    for (const TraceReport::NotDone& n : r.notDone) {
        Line line{word(forPerson, "not done: %s: ", forPerson ? shownStepWords(n.step) : n.step)};
        if (!n.path.empty()) line.insert(line.end(), {host(n.path), cp932(": ")});
        // The reason is host text but goes in as CP932 here, so it does not pass through fileText,
        // which would treat any "/" in it as a path separator.
        line.push_back(cp932(hostNameToCp932(n.reason)));
        line.push_back(word(forPerson, " (%s)", forPerson ? shownStepWords(n.lacking) : n.lacking));
        out.push_back(std::move(line));
    }
    return out;
}

// A host path or argument as a line of the report file carries it: each part between "/" as a file
// list carries a name, so a name holding CR or LF stays on its line and cannot pass for another.
Bytes fileText(std::string_view host) {
    Bytes out;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = host.find('/', start);
        // "/a/b" is taken as an empty part, "a" and "b", with the "/" put back between them. For
        // the last part slash is npos, which as a length means the rest of the string.
        out +=
            listableName(hostNameToCp932(host.substr(start, slash == std::string_view::npos ? slash : slash - start)));
        if (slash == std::string_view::npos) return out;
        out += '/';
        start = slash + 1;
    }
}

}  // namespace

std::vector<Bytes> traceReportLines(const TraceReport& report) {
    std::vector<Bytes> lines;
    for (const Line& line : reportLines(report, false)) {
        Bytes text;
        // Only Host pieces need converting; the others are CP932 already.
        for (const Piece& p : line) text += p.kind == Piece::Kind::Host ? fileText(p.bytes) : p.bytes;
        lines.push_back(std::move(text));
    }
    return lines;
}

std::string traceReportText(const TraceReport& report, const LocaleText& text) {
    std::string out;
    // Without a written report file this line is left out and the report itself still follows.
    if (report.reportFile) out += text.fromUtf8(tr("trace file ")) + text.fromUtf8(*report.reportFile) + "\n";
    for (const Line& line : reportLines(report, true)) {
        // Host pieces are read as UTF-8 here, the same as the translated words.
        for (const Piece& p : line)
            out += p.kind == Piece::Kind::Cp932 ? text.fromCp932(p.bytes) : text.fromUtf8(p.bytes);
        out += "\n";
    }
    if (report.undoFile && report.winePrefix)
        out += undoFileLine(text.fromUtf8(*report.undoFile), *report.winePrefix, report.undoDosPath, text);
    // Changes the undo file cannot carry are named only when there is an undo file whose limits
    // they explain.
    if (report.undoFile) out += notUndoneText(report.registryNotUndone, text);
    return out;
}

}  // namespace torumek
