#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/shell/locale_text.h"
#include "app/shell/trace_command.h"
#include "app/shell/trace_ini.h"
#include "platform/bytes.h"
#include "watch/snapshot_entry.h"

namespace torumek {

// What a trace found, for its report file, its text on standard output and its JSON.
struct TraceReport {
    std::vector<std::string> command;
    std::string root;  // host path of the drive
    bool wholeDrive = true;
    std::optional<std::string> winePrefix;
    CommandEnd end;

    struct FileChange {
        enum class Kind { Added, Deleted, Changed };
        Kind kind = Kind::Added;
        std::string hostPath;
        std::optional<SnapshotEntry> before, after;
        unsigned change = 0;  // SnapshotChange bits
    };
    std::vector<FileChange> files;
    std::vector<IniFileChange> ini;
    std::vector<Bytes> registry;  // check-file lines of the registry comparison

    std::optional<std::string> reportFile;  // host path, once written

    bool changed() const { return !files.empty() || !ini.empty() || !registry.empty(); }
};

// The lines of the report file, CP932: what it traced, COMMAND's end, then every change.
std::vector<Bytes> traceReportLines(const TraceReport& report);

// The report for standard output, in the locale's character set: the report file's name, then its lines.
std::string traceReportText(const TraceReport& report, const LocaleText& text);

}  // namespace torumek
