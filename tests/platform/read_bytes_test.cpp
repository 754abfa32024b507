// readBytes tells a missing file, one over the limit and one that cannot be
// read apart, each with what the system said: a read error is never a
// missing file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/host_file_system.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

using namespace torumek;
using torumek::fixtures::TempDrive;

namespace {

constexpr std::uint64_t kLimit = 10;

struct ReadBytesCase {
    const char* label;
    void (*prepare)(TempDrive& d);  // makes WINDOWS/FILE.TXT (or does not)
    FsStatus status;
    int error;          // errno the failure carries, 0 for none
    const char* bytes;  // what an Ok read gives
};

void PrintTo(const ReadBytesCase& c, std::ostream* os) { *os << c.label; }

class ReadBytes : public ::testing::TestWithParam<ReadBytesCase> {};

TEST_P(ReadBytes, TellsWhyThereAreNoBytes) {
    const ReadBytesCase& c = GetParam();
    TempDrive d;
    c.prepare(d);
    const Result<std::string> read = d.fs().readBytes("C:\\WINDOWS\\FILE.TXT", kLimit);
    EXPECT_EQ(read.status(), c.status);
    EXPECT_EQ(read.error().error, c.error);
    if (c.status == FsStatus::Ok) {
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, c.bytes);
    } else {
        EXPECT_FALSE(read);
        EXPECT_EQ(read.error().hostPath.str(), d.host("WINDOWS/FILE.TXT"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadBytes,
    ::testing::Values(
        ReadBytesCase{"whole file", [](TempDrive& d) { d.write("WINDOWS/FILE.TXT", "0123456789"); }, FsStatus::Ok, 0,
                      "0123456789"},
        ReadBytesCase{"missing file", [](TempDrive&) {}, FsStatus::NotFound, ENOENT, ""},
        ReadBytesCase{"over the limit", [](TempDrive& d) { d.write("WINDOWS/FILE.TXT", "0123456789A"); },
                      FsStatus::TooBig, 0, ""},
        ReadBytesCase{"fifo", [](TempDrive& d) { ASSERT_EQ(::mkfifo(d.host("WINDOWS/FILE.TXT").c_str(), 0644), 0); },
                      FsStatus::NotRegular, 0, ""},
        ReadBytesCase{"folder", [](TempDrive& d) { d.mkdir("WINDOWS/FILE.TXT"); }, FsStatus::NotRegular, 0, ""},
        // A regular file whose every read fails in the kernel: address 0 of
        // our own memory is never mapped.
        ReadBytesCase{
            "read error",
            [](TempDrive& d) { ASSERT_EQ(::symlink("/proc/self/mem", d.host("WINDOWS/FILE.TXT").c_str()), 0); },
            FsStatus::Failed, EIO, ""}),
    torumek::fixtures::rowLabel<ReadBytesCase>);

}  // namespace

namespace {

// A line reader that meets a read error says so with the system's errno,
// so that a comparison can name the reason.
TEST(LineReaderFailure, CarriesTheSystemsReason) {
    TempDrive d;
    ASSERT_EQ(::symlink("/proc/self/mem", d.host("WINDOWS/FILE.TXT").c_str()), 0);
    FsError opened;
    const auto reader = d.fs().openRead("C:\\WINDOWS\\FILE.TXT", &opened);
    ASSERT_TRUE(reader) << static_cast<int>(opened.status) << " " << opened.error;
    Bytes line;
    EXPECT_FALSE(reader->next(line));
    EXPECT_TRUE(reader->failed());
    EXPECT_EQ(reader->failure().status, FsStatus::Failed);
    EXPECT_EQ(reader->failure().error, EIO);
}

}  // namespace
