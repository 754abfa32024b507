// WriteFileList against a direct model of a file list: the directories read
// with std::filesystem in the host's order, every entry's status and Wine
// attribute asked by full path, the time formatted by strftime. The real
// listing reads each directory once, asks relative to the open directory
// and keeps the text of the last time; the lists must agree byte for byte.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/cp932.h"
#include "support/temp_drive.h"
#include "watch/write_file_list.h"

namespace torumek {
namespace {

namespace stdfs = std::filesystem;
using fixtures::TempDrive;

bool hiddenOrSystem(const std::string& path) {
    char buf[64];
    const ssize_t n = ::getxattr(path.c_str(), "user.DOSATTRIB", buf, sizeof buf - 1);
    if (n < 0) return false;
    buf[n] = '\0';
    return (std::strtoul(buf, nullptr, 0) & 0x6) != 0;
}

std::string modelList(const std::string& windows) {
    std::string out;
    for (const auto& [dir, prefix] :
         {std::pair<std::string, std::string>{windows, ""}, {windows + "/SYSTEM", "SYSTEM\\"}}) {
        for (const auto& entry : stdfs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            struct stat st {};
            if (name[0] == '.' || ::stat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            if (hiddenOrSystem(entry.path().string())) continue;
            std::string line = prefix + hostNameToCp932(name);
            line += std::string(14 - line.size() % 14, ' ');
            std::tm local{};
            ::localtime_r(&st.st_mtim.tv_sec, &local);
            char time[32];
            (void)std::strftime(time, sizeof time, "%Y/%m/%d %H:%M:%S", &local);
            out += line + time + "\r\n";
        }
    }
    return out;
}

TEST(WriteFileListModel, SameBytesAsTheModelOnAMixedDrive) {
    TempDrive drive;
    // Runs of files sharing a time, then times a second apart, some apart
    // by less than a second, and summer and winter times.
    for (int i = 0; i < 900; ++i) {
        const std::string dir = i % 3 ? "WINDOWS/" : "WINDOWS/SYSTEM/";
        const std::string name = dir + "FILE" + std::to_string(i) + (i % 5 ? ".DLL" : ".ini");
        drive.write(name, "x");
        const std::time_t base = i < 300 ? 731000000 : 731000000 + i / 2 + (i % 7) * 15552000;
        timespec times[2] = {{base, (i % 4) * 250000000L}, {base, (i % 4) * 250000000L}};
        ASSERT_EQ(::utimensat(AT_FDCWD, drive.host(name).c_str(), times, 0), 0);
    }
    drive.write("WINDOWS/caf\xc3\xa9.txt", "no CP932 form for this name");
    drive.write("WINDOWS/\xe6\x97\xa5\xe6\x9c\xac.TXT", "a CP932 name");
    drive.write("WINDOWS/.hidden", "left out");
    drive.mkdir("WINDOWS/SUBDIR.DLL");
    stdfs::create_symlink("FILE1.DLL", drive.host("WINDOWS/LINK.DLL"));
    stdfs::create_symlink("SUBDIR.DLL", drive.host("WINDOWS/DIRLINK"));
    stdfs::create_symlink("NOWHERE", drive.host("WINDOWS/DANGLING"));
    int marked = 0;
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"WINDOWS/FILE2.DLL", "0x2"},
                                      {"WINDOWS/SYSTEM/FILE3.DLL", "0x4"},
                                      {"WINDOWS/FILE4.DLL", "0x20"},
                                      {"WINDOWS/SYSTEM/FILE6.DLL", "34"}})
        if (::setxattr(drive.host(name).c_str(), "user.DOSATTRIB", value, std::strlen(value), 0) == 0) ++marked;

    ASSERT_TRUE(WriteFileList(drive.ui(), drive.platform(), Store::at(drive.platform()), "T.LST"));
    const std::string expected = modelList(drive.host("WINDOWS"));
    EXPECT_EQ(drive.readStore("T.LST"), expected);
    // The model must see what the fixture made: 900 files, two more names,
    // the link to a file, less the hidden and system ones.
    const int hidden = marked == 4 ? 3 : 0;
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 903 - hidden);
}

}  // namespace
}  // namespace torumek
