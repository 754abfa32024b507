// The trace reads the Windows folder's INI files through the file system, so
// a failing disk reaches it: an INI file that cannot be read before or after
// the command is named with the reason, as an unreadable file on the host
// always was, and never compared as if it were empty.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/faulty_file_system.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "watch/trace/trace_ini.h"

namespace torumek {
namespace {

struct FaultRow {
    const char* label;
    bool failBefore;
    bool failAfter;
    const char* unread;  // what the comparison says of CONTROL.INI; "" for no line about it
};

class TraceIniFault : public ::testing::TestWithParam<FaultRow> {};

TEST_P(TraceIniFault, NamesTheFileAndItsReason) {
    const FaultRow& row = GetParam();
    fixtures::TempDrive d;
    d.write("WINDOWS/WIN.INI", "[windows]\r\n");
    d.write("WINDOWS/CONTROL.INI", "[current]\r\n");
    fixtures::FaultyFileSystem faulty(d.fs());
    const FsError eio = errnoError(EIO, "reading", HostPath("CONTROL.INI"));

    if (row.failBefore) faulty.failReadsOf("CONTROL.INI", eio);
    const IniFiles before = readIniFiles(faulty, "C:\\WINDOWS");
    // What the command does: both files change.
    d.write("WINDOWS/WIN.INI", "[windows]\r\nload=app.exe\r\n");
    d.write("WINDOWS/CONTROL.INI", "[current]\r\ncolor schemes=Arizona\r\n");
    faulty.failReadsOf(row.failAfter ? "CONTROL.INI" : "", eio);
    const IniFiles after = readIniFiles(faulty, "C:\\WINDOWS");
    EXPECT_TRUE(faulty.fired());

    const std::vector<IniFileChange> changes = compareIniFiles(before, after, d.host("WINDOWS"), "261220");
    const IniFileChange* control = nullptr;
    const IniFileChange* win = nullptr;
    for (const IniFileChange& c : changes) {
        if (c.hostPath == d.host("WINDOWS/CONTROL.INI")) control = &c;
        if (c.hostPath == d.host("WINDOWS/WIN.INI")) win = &c;
    }
    // The other file is compared as ever.
    ASSERT_TRUE(win);
    EXPECT_EQ(win->status, IniFileChange::Status::Compared);
    EXPECT_FALSE(win->lines.empty());
    if (*row.unread == '\0') {
        EXPECT_FALSE(control) << control->unread;
        return;
    }
    ASSERT_TRUE(control);
    EXPECT_EQ(control->status, IniFileChange::Status::Unread);
    EXPECT_EQ(control->unread, row.unread);
    EXPECT_TRUE(control->lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TraceIniFault,
    ::testing::Values(FaultRow{"read error after the command", false, true, "after: reading: Input/output error"},
                      FaultRow{"read error before the command", true, false, "before: reading: Input/output error"},
                      // The same failure both times is left to the file list.
                      FaultRow{"the same read error both times", true, true, ""}),
    fixtures::rowLabel<FaultRow>);

// A step rather than a file: the second file read after the command fails.
TEST(TraceIniReads, EachFileReadIsAStepOfItsOwn) {
    fixtures::TempDrive d;
    d.write("WINDOWS/CONTROL.INI", "[current]\r\n");
    d.write("WINDOWS/WIN.INI", "[windows]\r\n");
    fixtures::FaultyFileSystem faulty(d.fs());
    const IniFiles before = readIniFiles(faulty, "C:\\WINDOWS");
    EXPECT_EQ(faulty.count(fixtures::FsOp::ReadBytes), 2);
    faulty.failAt(fixtures::FsOp::ReadBytes, 4, errnoError(EIO, "reading", HostPath("WIN.INI")));
    const IniFiles after = readIniFiles(faulty, "C:\\WINDOWS");
    ASSERT_EQ(after.size(), 2u);
    EXPECT_TRUE(after.at("CONTROL.INI"));
    ASSERT_FALSE(after.at("WIN.INI"));
    EXPECT_EQ(after.at("WIN.INI").error().error, EIO);
}

}  // namespace
}  // namespace torumek
