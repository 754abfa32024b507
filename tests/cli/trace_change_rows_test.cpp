// The changes view reads a trace's report file as the trace writes it.
#include <gtest/gtest.h>

#include "app/cli/trace_report.h"
#include "app/shell/change_rows.h"
#include "platform/cp932.h"

namespace torumek {
namespace {

// A regular file with permissions 0644. Every entry gets the same modification time, so two
// entries for one path differ in size alone.
SnapshotEntry entry(const std::string& path, std::uint64_t size) {
    SnapshotEntry e;
    e.path = path;
    e.size = size;
    e.mtimeSeconds = 1797740845;
    e.mode = 0100644;
    return e;
}

TEST(TraceChangeRows, EveryKindOfChangeOfAReportFileIsARow) {
    TraceReport r;
    r.command = {"wine", "setup.exe"};
    r.root = "/home/u/.wine/drive_c";
    using Kind = TraceReport::FileChange::Kind;
    // An added file has no entry from before, hence the nullopt. The two blanks in the name test
    // how the reader finds the end of the path.
    r.files.push_back({Kind::Added, "/home/u/.wine/drive_c/app/a  b.dll", std::nullopt, entry("app/a  b.dll", 10)});
    r.files.push_back({Kind::Changed, "/home/u/.wine/drive_c/windows/win.ini", entry("windows/win.ini", 5),
                       entry("windows/win.ini", 9), 0});
    IniFileChange ini;
    ini.hostPath = "/home/u/.wine/drive_c/windows/win.ini";
    // The first two lines are the new and the old side of one change to load, and come back as a
    // single row; the third adds a whole section and has no key.
    ini.lines = {sj("[windows] 更新 =load=app.exe"), sj("[windows] 削除 =load="), sj("追加 =[new]")};
    r.ini.push_back(ini);
    r.registry = {sj("追加 =") + "[HKEY_CURRENT_USER\\\\Software\\\\App] \"Run\"=dword:00000001"};
    // The writer's own lines go straight to the reader, so a change of the report's format on one
    // side alone fails here.
    const std::vector<ChangeRow> rows = changeRows(ChangeFileKind::Trace, traceReportLines(r), "");

    // Two files, one row for the paired INI lines, one for the new section and one for the
    // registry value.
    ASSERT_EQ(rows.size(), 5u);
    // A path with two blanks of its own stays whole.
    EXPECT_EQ(rows[0].kind, ChangeRow::Kind::Added);
    EXPECT_EQ(rows[0].where, "/home/u/.wine/drive_c/app/a  b.dll");
    EXPECT_NE(rows[0].newValue.find("  10 bytes"), std::string::npos) << rows[0].newValue;
    EXPECT_EQ(rows[0].type, "ファイル");
    EXPECT_EQ(rows[1].kind, ChangeRow::Kind::Updated);
    EXPECT_EQ(rows[1].where, "/home/u/.wine/drive_c/windows/win.ini");
    EXPECT_NE(rows[1].newValue.find("9 bytes"), std::string::npos) << rows[1].newValue;
    EXPECT_NE(rows[1].oldValue.find("5 bytes"), std::string::npos) << rows[1].oldValue;
    EXPECT_EQ(rows[2].kind, ChangeRow::Kind::Updated);
    EXPECT_EQ(rows[2].where, ini.hostPath + " [windows] load");
    EXPECT_EQ(rows[2].oldValue, "load=");
    EXPECT_EQ(rows[2].newValue, "load=app.exe");
    EXPECT_EQ(rows[3].kind, ChangeRow::Kind::Added);
    EXPECT_EQ(rows[3].type, "INI");
    EXPECT_EQ(rows[3].where, ini.hostPath + " [new]");
    // The report line doubles the key's backslashes; the row shows them single, and dword:00000001
    // as hex and decimal.
    EXPECT_EQ(rows[4].where, "[HKEY_CURRENT_USER\\Software\\App] \"Run\"");
    EXPECT_EQ(rows[4].newValue, "0x00000001 (1)");
    EXPECT_EQ(rows[4].type, "REG_DWORD");
}

}  // namespace
}  // namespace torumek
