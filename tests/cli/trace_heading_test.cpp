// The changes view's lines about a trace's run, read back from the report
// file the trace writes: every such line, no change among them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/cli/trace_report.h"
#include "app/shell/trace_heading.h"
#include "platform/cp932.h"
#include "support/table_rows.h"

namespace torumek {
namespace {

// Builds trace reports in memory, renders each one to the lines of its report file, and checks
// which of those lines are picked out again as the heading. Each row pairs a report with the exact
// lines expected, in order, so a missing, extra or moved line fails. The first three rows vary how
// the command ended and the scope, and the last adds changes and problems to a report that is
// otherwise built alike.
struct HeadingCase {
    const char* label;
    TraceReport report;
    std::vector<std::string> heading;
};

// gtest finds this by argument-dependent lookup, so it has to stay in HeadingCase's namespace; a
// failure then names the row by its label.
void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.label; }

TraceReport report(CommandEnd end, bool wholeDrive) {
    TraceReport r;
    r.command = {"wine", "msiexec", "/i", "ドライバ.msi"};
    r.root = "/home/u/.wine/drive_c";
    r.wholeDrive = wholeDrive;
    r.end = std::move(end);
    return r;
}

// One of each change besides, which the heading leaves to the rows.
TraceReport withChanges(TraceReport r) {
    SnapshotEntry after;
    after.path = "app/a.dll";
    after.size = 3;
    r.files.push_back({TraceReport::FileChange::Kind::Added, "/home/u/.wine/drive_c/app/a.dll", std::nullopt, after});
    IniFileChange ini;
    ini.hostPath = "/home/u/.wine/drive_c/windows/win.ini";
    ini.lines = {sj("[windows] 追加 =load=app.exe")};
    r.ini.push_back(ini);
    // Unlike win.ini above, this entry does reach the heading: a file that could not be compared
    // has no changed lines to show, so kUnreadIni is expected there.
    IniFileChange unread;
    unread.hostPath = "/home/u/.wine/drive_c/windows/bad.ini";
    unread.status = IniFileChange::Status::Unread;
    unread.unread = "after: opening: Permission denied";
    r.ini.push_back(unread);
    r.registry = {sj("追加 =") + "[HKEY_CURRENT_USER\\\\Software\\\\App] \"Run\"=dword:00000001"};
    // The count and the flag both show in the expected line: 2 gives "2 changes left out", true
    // gives "(built in)".
    r.registryLeftOut.push_back({2, "HKEY_CURRENT_USER\\Software\\Wine\\*", true});
    r.notDone.push_back({"writing the undo file", "/home/u/.wine/drive_c/windows/torumek/T261220A.REG",
                         "No space left on device", "no undo file"});
    return r;
}

const std::string kTraceOf = "trace of: wine msiexec /i ドライバ.msi";
const std::string kUnreadIni = std::string("INI file /home/u/.wine/drive_c/windows/bad.ini ") +
                               "(cannot be read after: opening: Permission denied; not compared line by line)";
const std::string kNotDone =
    std::string("not done: writing the undo file: ") +
    "/home/u/.wine/drive_c/windows/torumek/T261220A.REG: No space left on device (no undo file)";

// The number after the kind is read by kind: 3 is an exit status, 9 a signal, and for NotStarted
// the text is shown instead. "no change" is expected only where withChanges was not applied. The
// strings above must stay defined before this table, which copies them during start-up.
const HeadingCase kCases[] = {
    {"exited without a change, whole drive",
     report({CommandEnd::Kind::Exited, 0, ""}, true),
     {kTraceOf, "drive: /home/u/.wine/drive_c (whole drive)", "command exit status: 0", "no change"}},
    {"ended by a signal, watched folders",
     report({CommandEnd::Kind::Signalled, 9, ""}, false),
     {kTraceOf, "drive: /home/u/.wine/drive_c (watched folders)", "command ended by signal 9", "no change"}},
    {"not started",
     report({CommandEnd::Kind::NotStarted, 0, "No such file or directory"}, true),
     {kTraceOf, "drive: /home/u/.wine/drive_c (whole drive)", "command not started: No such file or directory",
      "no change"}},
    {"changes, with what was left out and not done",
     withChanges(report({CommandEnd::Kind::Exited, 3, ""}, true)),
     {kTraceOf, "drive: /home/u/.wine/drive_c (whole drive)", "command exit status: 3", kUnreadIni,
      "registry: 2 changes left out by the rule HKEY_CURRENT_USER\\Software\\Wine\\* (built in)", kNotDone}},
};

class TraceHeading : public ::testing::TestWithParam<HeadingCase> {};

// The catalogue is not bound here: the words stay the file's English.
TEST_P(TraceHeading, EveryLineAboutTheRunAndNoChange) {
    const HeadingCase& c = GetParam();
    EXPECT_EQ(traceHeading(traceReportLines(c.report)), c.heading);
}

INSTANTIATE_TEST_SUITE_P(ReportFile, TraceHeading, ::testing::ValuesIn(kCases), fixtures::rowLabel<HeadingCase>);

}  // namespace
}  // namespace torumek
