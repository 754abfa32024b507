// A file rewritten whole: left as it is, unwritten, when the lines are the
// ones it holds; otherwise replaced by exactly those lines, wherever the
// first difference falls.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "support/table_rows.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

using fixtures::TempDrive;

// The bytes in before go to disk as they stand, line ends included, while lines holds bare text to
// which the test adds CR LF. A row may therefore list the same text as the file and still count as
// different.
struct RewriteCase {
    const char* label;
    std::string before;
    std::vector<std::string> lines;
    bool leftAsItIs;
};

class RewriteUnlessSame : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteUnlessSame, WritesOnlyWhatDiffers) {
    const RewriteCase& c = GetParam();
    TempDrive drive;
    drive.writeStore("NEW.LST", c.before);
    // Taken before the file is opened for rewriting, since the inode number it had at the start is
    // what the last check compares with.
    struct stat before {};
    ASSERT_EQ(::stat(drive.host("WINDOWS/TORUMEK/NEW.LST").c_str(), &before), 0);
    // Starts as a failure, so the Ok expected below can only have been set by openRewrite.
    FsError status = FsStatus::Failed;
    std::unique_ptr<LineWriter> out = drive.fs().openRewrite("C:\\WINDOWS\\TORUMEK\\NEW.LST", &status);
    ASSERT_TRUE(out);
    EXPECT_EQ(status, FsStatus::Ok);
    std::string expected;
    for (const std::string& line : c.lines) {
        // The parts of a line as a check file writes them, split anywhere.
        const std::size_t half = line.size() / 2;
        // A 33-character line goes out as parts of 16 and 17, so a match has to be followed across
        // the border between two parts of one line.
        ASSERT_TRUE(out->writeLineParts({std::string_view(line).substr(0, half), std::string_view(line).substr(half)}));
        expected += line + "\r\n";
    }
    ASSERT_EQ(out->commit(), FsStatus::Ok);
    EXPECT_EQ(drive.readStore("NEW.LST"), expected);
    struct stat after {};
    ASSERT_EQ(::stat(drive.host("WINDOWS/TORUMEK/NEW.LST").c_str(), &after), 0);
    // The right contents do not show whether the file was written again, because a rewrite with
    // equal lines gives the same bytes. The inode number does: it stays for a file left alone and
    // changes when another file takes its place.
    EXPECT_EQ(after.st_ino == before.st_ino, c.leftAsItIs);
}

const std::string kList = "F1.DLL        1993/03/10 03:01:00\r\nF2.DLL        1993/03/10 03:01:00\r\n";

// Sameness is a matter of bytes, not of text. Bare LF ends count as a difference, and so does a
// missing last end: "F1.DLL\r\nF2.DLL" is 14 bytes, where the two lines written out make 16.
INSTANTIATE_TEST_SUITE_P(
    Files, RewriteUnlessSame,
    ::testing::Values(RewriteCase{"same lines",
                                  kList,
                                  {"F1.DLL        1993/03/10 03:01:00", "F2.DLL        1993/03/10 03:01:00"},
                                  true},
                      RewriteCase{"nothing over nothing", "", {}, true},
                      RewriteCase{"last line differs",
                                  kList,
                                  {"F1.DLL        1993/03/10 03:01:00", "F2.DLL        1993/03/10 03:01:01"},
                                  false},
                      RewriteCase{"first line differs", kList, {"F0.DLL        1993/03/10 03:01:00", "F2.DLL"}, false},
                      RewriteCase{"a line more",
                                  kList,
                                  {"F1.DLL        1993/03/10 03:01:00", "F2.DLL        1993/03/10 03:01:00", "F3.DLL"},
                                  false},
                      RewriteCase{"a line fewer", kList, {"F1.DLL        1993/03/10 03:01:00"}, false},
                      RewriteCase{"nothing over lines", kList, {}, false},
                      RewriteCase{"same text with bare line ends",
                                  "F1.DLL        1993/03/10 03:01:00\nF2.DLL        1993/03/10 03:01:00\n",
                                  {"F1.DLL        1993/03/10 03:01:00", "F2.DLL        1993/03/10 03:01:00"},
                                  false},
                      RewriteCase{"a last line without its end", "F1.DLL\r\nF2.DLL", {"F1.DLL", "F2.DLL"}, false}),
    torumek::fixtures::rowLabel<RewriteCase>);

// Past the reader's buffer: the bytes that were the same are written again
// whole before the first difference, wherever it falls.
TEST(RewriteUnlessSameFile, ALateDifferenceInALongFileKeepsEveryLineBeforeIt) {
    // The first line, the last and two between. The file is 302890 bytes long, and these lines
    // start at bytes 0, 74852, 150890 and 302852.
    for (int differs : {0, 1999, 4000, 7999}) {
        SCOPED_TRACE(differs);
        TempDrive drive;
        std::string before;
        std::vector<std::string> lines;
        for (int i = 0; i < 8000; ++i) {
            lines.push_back("F" + std::to_string(i) + ".DLL        1993/03/10 03:01:00");
            before += lines.back() + "\r\n";
        }
        // Changed only after before was built, so the file keeps the old line. The added x stands
        // where the old line has its CR, so the line's whole old text matches first, and all that
        // follows moves by one byte.
        lines[static_cast<std::size_t>(differs)] += "x";
        drive.writeStore("NEW.LST", before);
        std::unique_ptr<LineWriter> out = drive.fs().openRewrite("C:\\WINDOWS\\TORUMEK\\NEW.LST");
        ASSERT_TRUE(out);
        std::string expected;
        for (const std::string& line : lines) {
            ASSERT_TRUE(out->writeLine(line));
            expected += line + "\r\n";
        }
        ASSERT_EQ(out->commit(), FsStatus::Ok);
        EXPECT_EQ(drive.readStore("NEW.LST"), expected);
    }
}

// A store copy that is read-only fails as a plain rewrite does, however
// equal its lines.
TEST(RewriteUnlessSameFile, ReadOnlyFileFailsAsAPlainRewrite) {
    TempDrive drive;
    drive.writeStore("NEW.LST", "F1.DLL\r\n");
    drive.setReadOnly("WINDOWS/TORUMEK/NEW.LST");
    // Both start as Ok, so each ReadOnly below must come from the call itself.
    FsError rewrite = FsStatus::Ok;
    FsError plain = FsStatus::Ok;
    // The refusal comes at opening, before a line is handed over, so equal contents cannot turn it
    // into a success.
    EXPECT_FALSE(drive.fs().openRewrite("C:\\WINDOWS\\TORUMEK\\NEW.LST", &rewrite));
    EXPECT_FALSE(drive.fs().openWrite("C:\\WINDOWS\\TORUMEK\\NEW.LST", &plain));
    EXPECT_EQ(rewrite, FsStatus::ReadOnly);
    EXPECT_EQ(rewrite.status, plain.status);
}

}  // namespace
}  // namespace torumek
