/*
 * Checks that readWhole() puts a file into a WholeFile just as readBytes() returns it, and that
 * the memory behind WholeFile and LargeMemoryAllocator keeps its contents while it grows. The
 * reads go through a TempDrive: a file is written to its store, then read back by its C: path.
 * Bytes from patterned() fill the files and the growing WholeFile alike, so a lost or misplaced
 * block shows up as a mismatch.
 */
#include "platform/whole_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host_file_system.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

using namespace torumek;
using torumek::fixtures::TempDrive;

namespace {

// The value depends on the index alone, so a shorter result is a prefix of a longer one. Plain i *
// 7 % 251 repeats every 251 bytes; the i / 4093 term shifts it, so byte 4093 is 38 where it would
// otherwise be 37.
std::string patterned(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 4093) % 251);
    return s;
}

struct WholeReadCase {
    std::string name;
    std::size_t size;
    std::uint64_t limit;
    FsStatus status;
};

class WholeReadTest : public ::testing::TestWithParam<WholeReadCase> {};

// The file whole, byte for byte as readBytes() gives it, or nothing and the
// error readBytes() gives; what the memory held before is gone.
TEST_P(WholeReadTest, HoldsWhatReadBytesGives) {
    TempDrive d;
    const std::string bytes = patterned(GetParam().size);
    d.writeStore("F.BIN", bytes);
    const Bytes path = "C:\\WINDOWS\\TORUMEK\\F.BIN";
    WholeFile out;
    ASSERT_TRUE(out.append("left from before"));
    const bool whole = GetParam().status == FsStatus::Ok;
    EXPECT_EQ(d.fs().readWhole(path, GetParam().limit, out).status(), GetParam().status);
    EXPECT_EQ(d.fs().readBytes(path, GetParam().limit).status(), GetParam().status);
    // A file over the limit leaves nothing behind, not its first bytes.
    EXPECT_EQ(std::string(out.view()), whole ? bytes : std::string());
}

// The limit is inclusive: 100 bytes pass a limit of 100, 101 do not.
INSTANTIATE_TEST_SUITE_P(Cases, WholeReadTest,
                         ::testing::ValuesIn(std::vector<WholeReadCase>{
                             {"empty", 0, 100, FsStatus::Ok},
                             {"small", 5, 100, FsStatus::Ok},
                             {"at_the_limit", 100, 100, FsStatus::Ok},
                             {"over_the_limit", 101, 100, FsStatus::TooBig},
                             {"one_megabyte", std::size_t{1} << 20, std::uint64_t{1} << 30, FsStatus::Ok},
                             {"past_a_huge_page", (std::size_t{2} << 20) + 3, std::uint64_t{1} << 30, FsStatus::Ok},
                         }),
                         torumek::fixtures::rowName);

TEST(WholeRead, AMissingFileOrAFolderIsNoFile) {
    TempDrive d;
    d.mkdir("WINDOWS/TORUMEK/DIR");
    WholeFile out;
    EXPECT_EQ(d.fs().readWhole("C:\\WINDOWS\\TORUMEK\\NONE.BIN", 100, out), FsStatus::NotFound);
    EXPECT_EQ(d.fs().readWhole("C:\\WINDOWS\\TORUMEK\\DIR", 100, out), FsStatus::NotRegular);
    EXPECT_TRUE(out.view().empty());
}

// Growing moves the bytes held into the new memory, across the sizes at
// which ordinary pages give way to huge ones.
TEST(WholeFileMemory, KeepsItsBytesAsItGrows) {
    WholeFile held;
    std::string expected;
    for (std::size_t piece : {std::size_t{1}, std::size_t{4095}, std::size_t{70000}, std::size_t{1} << 20,
                              std::size_t{3} << 20, std::size_t{17}}) {
        // Cuts the piece from the pattern at the offset where it will land, so expected stays one
        // unbroken patterned() text: after pieces of 1 and 4095 bytes the next starts at index
        // 4096.
        const std::string bytes = patterned(piece + expected.size()).substr(expected.size());
        ASSERT_TRUE(held.append(bytes));
        expected += bytes;
        ASSERT_EQ(held.view(), expected) << "after " << piece;
    }
    WholeFile moved = std::move(held);
    EXPECT_EQ(moved.view(), expected);
}

TEST(WholeFileMemory, AVectorKeepsItsValuesAcrossTheMegabyte) {
    std::vector<std::uint64_t, LargeMemoryAllocator<std::uint64_t>> values;
    // At 8 bytes a value, the vector passes 1 MiB at element 131072.
    for (std::uint64_t i = 0; i < 400000; ++i) values.push_back(i * 2654435761u);
    ASSERT_EQ(values.size(), 400000u);
    // The samples end at index 399797, so the last value gets a check of its own below.
    for (std::uint64_t i = 0; i < values.size(); i += 997) ASSERT_EQ(values[i], i * 2654435761u) << i;
    EXPECT_EQ(values.back(), std::uint64_t{399999} * 2654435761u);
}

}  // namespace
