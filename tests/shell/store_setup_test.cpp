#include "app/shell/store_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/shell/drive_choice.h"
#include "support/table_rows.h"
#include "support/temp_dir.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

int entriesNamedWindows(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name == "WINDOWS") ++n;
    }
    return n;
}

struct StoreCase {
    const char* name;
    const char* windowsFolder;  // as the drive spells it
};

class StoreCreation : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreCreation, GoesInsideTheDrivesOwnWindowsFolder) {
    TempDir dir;
    const fs::path root = dir.path() / "drive_c";
    fs::create_directories(root / GetParam().windowsFolder / "system");
    const DriveTable drives = driveTableForRoot(root.string());
    const std::string expected = (root / GetParam().windowsFolder / "TORUMEK").string();

    EXPECT_FALSE(hasStore(drives));
    EXPECT_EQ(storeHostPath(drives), expected);
    // The command line's one line names the same folder.
    CommandLineOptions options;
    options.root = root.string();
    std::string error;
    EXPECT_FALSE(driveTableFor(options, error));
    EXPECT_NE(error.find("store directory not found: " + expected + " "), std::string::npos) << error;

    ASSERT_TRUE(createStore(drives, error)) << error;
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_TRUE(hasStore(drives));
    EXPECT_EQ(entriesNamedWindows(root), 1);
    EXPECT_TRUE(driveTableFor(options, error));
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreCreation,
                         ::testing::Values(StoreCase{"Dos", "WINDOWS"}, StoreCase{"Wine", "windows"},
                                           StoreCase{"Mixed", "Windows"}),
                         torumek::testing::rowName);

TEST(StoreCreation, AFileInTheWayIsNamed) {
    TempDir dir;
    testing::writeHostFile((dir.path() / "WINDOWS").string(), "not a folder");
    std::string error;
    EXPECT_FALSE(createStore(driveTableForRoot(dir.path().string()), error));
    EXPECT_NE(error.find((dir.path() / "WINDOWS").string()), std::string::npos) << error;
}

// Folders below a temp dir: "dos" a DOS-style drive, "prefix" a Wine prefix.
struct ChoiceCase {
    const char* label;
    const char* chosen;
    std::optional<const char*> root;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.label; }

class DriveRootOfChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DriveRootOfChoice, TakesARootAPrefixOrItsDriveButNothingElse) {
    const ChoiceCase& c = GetParam();
    TempDir dir;
    fs::create_directories(dir.path() / "dos" / "WINDOWS" / "SYSTEM");
    fs::create_directories(dir.path() / "prefix" / "drive_c" / "windows");
    fs::create_directories(dir.path() / "empty");
    const std::optional<std::string> root = driveRootOfChoice((dir.path() / c.chosen).string());
    ASSERT_EQ(root.has_value(), c.root.has_value());
    if (root) {
        EXPECT_EQ(*root, (dir.path() / *c.root).string());
    }
}

INSTANTIATE_TEST_SUITE_P(StoreSetup, DriveRootOfChoice,
                         ::testing::Values(ChoiceCase{"drive root", "dos", "dos"},
                                           ChoiceCase{"drive root with a slash", "dos/", "dos"},
                                           ChoiceCase{"prefix", "prefix", "prefix/drive_c"},
                                           ChoiceCase{"prefix drive", "prefix/drive_c", "prefix/drive_c"},
                                           ChoiceCase{"windows folder", "dos/WINDOWS", std::nullopt},
                                           ChoiceCase{"system folder", "dos/WINDOWS/SYSTEM", std::nullopt},
                                           ChoiceCase{"empty folder", "empty", std::nullopt},
                                           ChoiceCase{"missing folder", "missing", std::nullopt}),
                         testing::rowLabel<ChoiceCase>);

}  // namespace
}  // namespace torumek
