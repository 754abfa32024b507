/*
 * Checks how a Wine prefix on disk appears through FileSystem, and how defaultWineDrive() picks a
 * drive_c folder from a WINEPREFIX value and a home folder. The first tests lay out a TempPrefix,
 * open it and then use C:\WINDOWS\SYSTEM paths, which lead to whichever host folder plays that
 * part in the prefix. The layout is finished before open() is called. The last test hands
 * defaultWineDrive() two temporary folders without opening either.
 */
#include "platform/wine_prefix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/host_file_system.h"
#include "support/table_rows.h"
#include "support/temp_prefix.h"

namespace torumek {
namespace {

using fixtures::TempPrefix;

// Makes the comparison independent of the order list() returns; a row's expected names must
// therefore be written in byte order, upper case before lower.
std::vector<Bytes> sorted(std::vector<Bytes> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// An entry of files that ends in "/" makes an empty folder, any other a file holding "x".
struct SystemDirectoryCase {
    std::string name;
    std::vector<std::string> files;  // below drive_c/windows
    std::vector<Bytes> listed;       // what C:\WINDOWS\SYSTEM\*.* lists
};

class SystemDirectoryTest : public ::testing::TestWithParam<SystemDirectoryCase> {};

TEST_P(SystemDirectoryTest, WindowsSystemStandsForThePrefixsSystemDirectory) {
    TempPrefix p;
    for (const std::string& f : GetParam().files) {
        if (f.back() == '/') {
            p.mkdir("drive_c/windows/" + f);
        } else {
            p.write("drive_c/windows/" + f, "x");
        }
    }
    p.open();
    EXPECT_EQ(sorted(p.fs().list("C:\\WINDOWS\\SYSTEM\\*.*")), GetParam().listed);
}

// A syswow64 without files is passed over for system32, one that holds kernel32.dll is taken, and
// a folder really named system, in either case, wins. The first row lists a kernel32.dll it does
// not write, so it relies on what TempPrefix lays out by itself.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SystemDirectoryTest,
    ::testing::ValuesIn(std::vector<SystemDirectoryCase>{
        {"system32_of_a_64bit_only_prefix", {"syswow64/", "system32/new.dll"}, {"kernel32.dll", "new.dll"}},
        {"syswow64_of_a_prefix_with_32bit_support",
         {"syswow64/kernel32.dll", "syswow64/old16.dll"},
         {"kernel32.dll", "old16.dll"}},
        {"a_system_folder_wins", {"system/vbrun300.dll", "syswow64/kernel32.dll"}, {"vbrun300.dll"}},
        {"a_system_folder_in_upper_case_wins", {"SYSTEM/CTL3D.DLL"}, {"CTL3D.DLL"}},
    }),
    torumek::fixtures::rowName);

TEST(WinePrefixDrive, OpensAndDeletesInTheSystemDirectoryAndReadsTheRegistry) {
    TempPrefix p;
    p.write("drive_c/windows/system32/setup.exe", "MZ");
    p.open(p.prefix());  // --root naming the prefix folder itself
    FileSystem& fs = p.fs();
    EXPECT_EQ(fs.currentDirectory(), "C:\\");
    // The upper-case DOS path must resolve to the lower-case name the file has on the host.
    EXPECT_EQ(fs.hostPath("C:\\WINDOWS\\SYSTEM\\SETUP.EXE"), HostPath(p.host("drive_c/windows/system32/setup.exe")));
    EXPECT_EQ(fs.remove("C:\\windows\\system\\setup.exe"), FsStatus::Ok);
    EXPECT_FALSE(p.exists("drive_c/windows/system32/setup.exe"));
    // A new file in the system directory lands in the prefix's.
    ASSERT_EQ(writeLines(fs, "C:\\WINDOWS\\SYSTEM\\NEW.TXT", {"a"}), FsStatus::Ok);
    EXPECT_TRUE(p.exists("drive_c/windows/system32/NEW.TXT"));

    // The prefix folder lies above drive_c, so C: cannot reach system.reg; it is read through the
    // separate drive whose letter winePrefixDrive() gives. The assertion guards the dereference
    // below.
    ASSERT_TRUE(fs.winePrefixDrive());
    const Bytes registry = Bytes(1, *fs.winePrefixDrive()) + ":\\system.reg";
    EXPECT_EQ(fs.readBytes(registry, 1 << 20), p.read("system.reg"));
}

TEST(WinePrefixDrive, AFolderWithoutTheRegistryIsNoPrefix) {
    TempPrefix p;
    std::filesystem::remove(p.host("system.reg"));
    p.open();
    EXPECT_FALSE(p.fs().winePrefixDrive());
    EXPECT_TRUE(p.fs().list("C:\\WINDOWS\\SYSTEM\\*.*").empty());
}

// What defaultWineDrive() gets as WINEPREFIX: a null pointer, an empty string, a complete prefix,
// or a folder whose drive_c was removed.
enum class Variable { Unset, Empty, Prefix, NoDriveC };

struct DefaultDriveCase {
    std::string name;
    Variable variable;
    bool homeWineExists;
    std::string expected;  // "variable", "home", "" (no drive) or "refused"
};

class DefaultWineDriveTest : public ::testing::TestWithParam<DefaultDriveCase> {};

TEST_P(DefaultWineDriveTest, WinePrefixThenHome) {
    const DefaultDriveCase& c = GetParam();
    TempPrefix variable, home;
    if (c.variable == Variable::NoDriveC) std::filesystem::remove_all(variable.host("drive_c"));
    // The .wine folder is made in each case, and rename() needs it as the parent. With
    // homeWineExists false it stays without a drive_c, which must count as no drive at home.
    std::filesystem::create_directories(home.host(".wine"));
    if (c.homeWineExists) std::filesystem::rename(home.host("drive_c"), home.host(".wine/drive_c"));
    const char* set = c.variable == Variable::Unset   ? nullptr
                      : c.variable == Variable::Empty ? ""
                                                      : variable.prefix().c_str();
    const auto drive = defaultWineDrive(set, home.prefix().c_str());
    if (c.expected == "refused") {
        ASSERT_FALSE(drive);
        EXPECT_EQ(drive.error().line,
                  "torumek: WINEPREFIX " + variable.prefix() + " names no Wine prefix: it holds no drive_c folder");
        return;
    }
    ASSERT_TRUE(drive) << drive.error().line;
    const std::string expected = c.expected == "variable" ? variable.host("drive_c")
                                 : c.expected == "home"   ? home.host(".wine/drive_c")
                                                          : "";
    // Finding no drive is a success with an empty optional, not an error, so it compares equal to
    // "".
    EXPECT_EQ(drive->value_or(""), expected);
}

// The refused row has a usable drive at home as well, so it would notice a fall back to it.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultWineDriveTest,
                         ::testing::ValuesIn(std::vector<DefaultDriveCase>{
                             {"variable_first", Variable::Prefix, true, "variable"},
                             // Wine never looks in ~/.wine for a WINEPREFIX it was given.
                             {"variable_without_drive_c_is_refused", Variable::NoDriveC, true, "refused"},
                             {"unset_variable_uses_home", Variable::Unset, true, "home"},
                             {"empty_variable_is_unset", Variable::Empty, true, "home"},
                             {"neither", Variable::Unset, false, ""},
                         }),
                         torumek::fixtures::rowName);

}  // namespace
}  // namespace torumek
