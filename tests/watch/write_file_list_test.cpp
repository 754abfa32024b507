/*
 * Runs WriteFileList over a scratch drive and reads the list back line by line. Each line is split
 * into a padded name and a fixed-width time, and the name must lead to the same host file again. A
 * second case takes the store directory away and expects the call to report failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/store_checks.h"
#include "support/temp_drive.h"
#include "watch/write_file_list.h"

namespace torumek {
namespace {

using fixtures::splitCrlf;
using fixtures::TempDrive;

constexpr std::size_t kTimeLength = 19;  // "YYYY/MM/DD HH:MM:SS"

TEST(WriteFileList, EveryOrdinaryFileGetsALineWhoseNameLeadsBackToIt) {
    TempDrive drive;
    drive.write("WINDOWS/WIN.INI", "[windows]\r\n");
    drive.write("WINDOWS/caf\xc3\xa9.txt", "no CP932 form for this name");
    drive.write("WINDOWS/raw\xff.bin", "not even UTF-8");
    drive.write("WINDOWS/.hidden", "left out");
    drive.mkdir("WINDOWS/SUBDIR");
    // Switched on beforehand, so the check after the call shows that the call itself turned it
    // off.
    drive.ui().setBusyPointer(true);

    ASSERT_TRUE(WriteFileList(drive.ui(), drive.platform(), Store::at(drive.platform()), "T.LST"));
    EXPECT_FALSE(drive.ui().busyPointer());

    const std::vector<std::string> listed = splitCrlf(drive.readStore("T.LST"));
    // SYSTEM holds no file, so it adds no line; the store and SUBDIR are
    // directories and .hidden is hidden.
    ASSERT_EQ(listed.size(), 3u);
    std::vector<std::string> hostNames;
    for (const std::string& line : listed) {
        SCOPED_TRACE(line);
        ASSERT_GT(line.size(), kTimeLength);
        const std::string time = line.substr(line.size() - kTimeLength);
        std::string name = line.substr(0, line.size() - kTimeLength);
        EXPECT_EQ(name.size() % 14, 0u);
        // A name of nothing but blanks gives npos, and npos + 1 wraps to 0, so the whole string is
        // erased.
        name.erase(name.find_last_not_of(' ') + 1);
        const Bytes path = "C:\\WINDOWS\\" + name;
        EXPECT_EQ(drive.fs().modificationText(path), time);
        const std::optional<HostPath> host = drive.fs().hostPath(path);
        ASSERT_TRUE(host.has_value());
        hostNames.push_back(host->str().substr(host->str().rfind('/') + 1));
    }
    // Sorting by byte keeps the listing order out of the comparison: W, then c, then r.
    std::sort(hostNames.begin(), hostNames.end());
    EXPECT_EQ(hostNames, (std::vector<std::string>{"WIN.INI", "caf\xc3\xa9.txt", "raw\xff.bin"}));
}

TEST(WriteFileList, ListThatCannotBeWrittenFails) {
    TempDrive drive;
    drive.write("WINDOWS/WIN.INI", "[windows]\r\n");
    drive.remove("WINDOWS/TORUMEK");
    EXPECT_FALSE(WriteFileList(drive.ui(), drive.platform(), Store::at(drive.platform()), "T.LST"));
}

}  // namespace
}  // namespace torumek
