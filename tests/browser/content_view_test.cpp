#include "browser/content_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_drive.h"

namespace torumek {
namespace {

using fixtures::TempDrive;

std::vector<std::vector<Bytes>> batchesOf(FileSystem& fs, const Bytes& name) {
    std::vector<std::vector<Bytes>> batches;
    viewStoreFile(fs, name, [&](const std::vector<Bytes>& lines) { batches.push_back(lines); });
    return batches;
}

// A long file comes in batches that hold every line once, in order; a name
// that leaves the store, or a file that is not there, gives nothing.
TEST(ViewStoreFile, GivesTheLinesInBatchesOrNothing) {
    TempDrive d;
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + "\r\n";
    d.writeStore("L261220.CHK", text);
    const std::vector<std::vector<Bytes>> batches = batchesOf(d.fs(), "L261220.CHK");
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].size(), 4096u);
    EXPECT_EQ(batches[1].size(), 5000u - 4096u);
    EXPECT_EQ(batches[0].front(), "line 0");
    EXPECT_EQ(batches[1].back(), "line 4999");
    d.write("WINDOWS/SECRET.TXT", "x\r\n");
    EXPECT_TRUE(batchesOf(d.fs(), "..\\SECRET.TXT").empty());
    EXPECT_TRUE(batchesOf(d.fs(), "GONE.CHK").empty());
    EXPECT_TRUE(batchesOf(d.fs(), "").empty());
}

}  // namespace
}  // namespace torumek
