// Lines far longer than the reader's buffer, which the reader measures and
// reads into a string of their own size: they must come out byte for byte,
// wherever their ends fall against the blocks the file is read in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host_file_system.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

using fixtures::TempDrive;

constexpr std::size_t kBlock = std::size_t{64} * 1024;

// Bytes that differ from place to place (NUL and CR among them, never LF),
// so that a part read into the wrong place shows.
std::string pattern(std::size_t size, unsigned seed) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        char c = static_cast<char>((i * 7 + seed) % 251);
        out[i] = c == '\n' ? 'n' : c;
    }
    return out;
}

const std::string kThreeMegabytes = pattern(3 << 20, 1);

struct LongLineCase {
    const char* label;
    std::string bytes;
    std::vector<Bytes> lines;
};

void PrintTo(const LongLineCase& c, std::ostream* os) { *os << c.label; }

std::vector<LongLineCase> longLineCases() {
    // CR as the last byte of a block and its LF the first of the next.
    const std::string crAtBlockEnd = pattern(17 * kBlock - 4, 2);
    const std::string justOverOneMegabyte = pattern((1 << 20) + 1, 3);
    const std::string justUnderOneMegabyte = pattern((1 << 20) - 1, 4);
    return {
        {"between short lines", "a\r\n" + kThreeMegabytes + "\r\nb\r\n", {"a", kThreeMegabytes, "b"}},
        {"last line without an end", "a\r\n" + kThreeMegabytes, {"a", kThreeMegabytes}},
        {"last line ending in CR alone", "a\r\n" + kThreeMegabytes + "\r", {"a", kThreeMegabytes + "\r"}},
        {"LF end then a line starting with CR", kThreeMegabytes + "\n\rx\r\n", {kThreeMegabytes, "\rx"}},
        {"CR at the end of a block", "a\r\n" + crAtBlockEnd + "\r\nz", {"a", crAtBlockEnd, "z"}},
        {"two long lines in a row",
         justOverOneMegabyte + "\r\n" + kThreeMegabytes + "\n" + justUnderOneMegabyte + "\r\n",
         {justOverOneMegabyte, kThreeMegabytes, justUnderOneMegabyte}},
    };
}

class LongLines : public ::testing::TestWithParam<LongLineCase> {};

TEST_P(LongLines, ComeOutByteForByteWithTheirOffsets) {
    const LongLineCase& c = GetParam();
    TempDrive d;
    d.writeStore("LONG.TXT", c.bytes);
    std::unique_ptr<LineReader> r = d.fs().openRead("C:\\WINDOWS\\TORUMEK\\LONG.TXT");
    ASSERT_TRUE(r);
    std::vector<Bytes> lines;
    std::vector<std::uint64_t> starts;
    Bytes line;
    while (true) {
        starts.push_back(r->tell());
        if (!r->next(line)) break;
        lines.push_back(line);
    }
    EXPECT_FALSE(r->failed());
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i] == c.lines[i]) << "line " << i;
    EXPECT_EQ(starts.back(), c.bytes.size());

    // Back to each line by its offset, the longest last read first.
    for (std::size_t i = lines.size(); i-- > 0;) {
        ASSERT_TRUE(r->seek(starts[i]));
        ASSERT_TRUE(r->next(line));
        EXPECT_TRUE(line == c.lines[i]) << "line " << i << " after the seek";
        EXPECT_EQ(r->tell(), starts[i + 1]);
    }
}

INSTANTIATE_TEST_SUITE_P(HostFileSystem, LongLines, ::testing::ValuesIn(longLineCases()),
                         fixtures::rowLabel<LongLineCase>);

TEST(HostFileSystem, LongPartsOfALineAreWrittenWhole) {
    TempDrive d;
    std::unique_ptr<LineWriter> w = d.fs().openWrite("C:\\WINDOWS\\TORUMEK\\OUT.TXT");
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->writeLine("first"));
    ASSERT_TRUE(w->writeLineParts({"tag=", kThreeMegabytes, "  ", "end"}));
    ASSERT_TRUE(w->writeLineParts({}));
    ASSERT_TRUE(w->writeLine(kThreeMegabytes));
    ASSERT_EQ(w->commit(), FsStatus::Ok);
    const std::string expected = "first\r\ntag=" + kThreeMegabytes + "  end\r\n\r\n" + kThreeMegabytes + "\r\n";
    EXPECT_TRUE(d.readStore("OUT.TXT") == expected);
}

}  // namespace
}  // namespace torumek
