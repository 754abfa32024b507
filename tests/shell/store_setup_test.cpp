/*
 * Builds small directory trees under a temp dir and checks which host folder becomes the store,
 * when it counts as present, and which directories are accepted as a drive root. A tree becomes a
 * DriveTable through driveTableForRoot, and the path, creation, presence and lock calls are then
 * made for that same table. The path is asked for before the folder exists, and presence is
 * checked on both sides of createStore. Compile-time checks between the suites keep DOS paths and
 * host paths from being mixed.
 */
#include "app/shell/store_setup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>

#include "app/shell/drive_choice.h"
#include "app/shell/store_guard.h"
#include "platform/host_file_system.h"
#include "platform/no_programs.h"
#include "support/table_rows.h"
#include "support/temp_dir.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

namespace fs = std::filesystem;
using fixtures::TempDir;

// Counts without regard to case, so that WINDOWS and windows side by side on a case-sensitive host
// give 2.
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

    // storeHostPath answers while the folder is still missing, so a path in hand does not mean
    // that there is a store; hasStore tells that.
    EXPECT_FALSE(hasStore(drives));
    const std::optional<HostPath> store = storeHostPath(drives);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->str(), expected);
    // The command line's one line names the same folder.
    CommandLineOptions options;
    options.root = root.string();
    const Result<DriveTable, ErrorLine> none = driveTableFor(options);
    EXPECT_FALSE(none);
    // The space after the path pins its end, so a longer folder name that merely starts with the
    // expected path would not match.
    EXPECT_NE(none.error().line.find("store directory not found: " + expected + " "), std::string::npos)
        << none.error().line;

    const Result<HostPath, ErrorLine> created = createStore(drives);
    ASSERT_TRUE(created) << created.error().line;
    EXPECT_EQ(created->str(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_TRUE(hasStore(drives));
    // A second entry would mean that the store went into a new WINDOWS folder beside the drive's
    // own windows.
    EXPECT_EQ(entriesNamedWindows(root), 1);
    EXPECT_TRUE(driveTableFor(options));
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreCreation,
                         ::testing::Values(StoreCase{"Dos", "WINDOWS"}, StoreCase{"Wine", "windows"},
                                           StoreCase{"Mixed", "Windows"}),
                         torumek::fixtures::rowName);

// createStore cannot make a folder below a regular file, and the error line has to carry the host
// path of that file.
TEST(StoreCreation, AFileInTheWayIsNamed) {
    TempDir dir;
    fixtures::writeHostFile((dir.path() / "WINDOWS").string(), "not a folder");
    const Result<HostPath, ErrorLine> created = createStore(driveTableForRoot(dir.path().string()));
    EXPECT_FALSE(created);
    EXPECT_NE(created.error().line.find((dir.path() / "WINDOWS").string()), std::string::npos) << created.error().line;
}

// A DOS path never passes for a host path where the two meet.
static_assert(!std::is_convertible_v<Bytes, HostPath>);
static_assert(!std::is_convertible_v<const char*, HostPath>);
static_assert(!std::is_convertible_v<HostPath, Bytes>);
// is_invocable also counts implicit conversions, so this catches a converting constructor too. The
// positive check after it keeps this one from holding merely because the signature changed.
static_assert(!std::is_invocable_v<decltype(&StoreLock::acquire), Bytes, std::chrono::milliseconds>);
static_assert(std::is_invocable_v<decltype(&StoreLock::acquire), HostPath, std::chrono::milliseconds>);

// Runs a test in another working directory and goes back.
class WorkingDirectory {
public:
    // The old directory is read in the initialiser, before the body changes it; the working
    // directory belongs to the whole process.
    explicit WorkingDirectory(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;
    ~WorkingDirectory() {
        std::error_code ec;
        // The overload with an error code is needed because an exception leaving a destructor
        // would end the program.
        fs::current_path(old_, ec);
    }

private:
    fs::path old_;
};

struct StorePathCase {
    const char* name;
    char currentDrive;          // the drive the run is on; the table has only C:
    const char* windowsFolder;  // as the drive spells it; none when null
    const char* store;          // below the root; no host path at all when null
};

void PrintTo(const StorePathCase& c, std::ostream* os) { *os << c.name; }

class StoreHostPath : public ::testing::TestWithParam<StorePathCase> {};

TEST_P(StoreHostPath, IsOnTheDriveOrNone) {
    const StorePathCase& c = GetParam();
    TempDir dir;
    const fs::path root = dir.path() / "drive_c";
    // With a null windowsFolder just the root is made, and createStore has to add WINDOWS itself.
    fs::create_directories(c.windowsFolder ? root / c.windowsFolder : root);
    DriveTable drives = driveTableForRoot(root.string());
    drives.currentDrive = c.currentDrive;
    // A folder of the working directory named as the store's DOS path must
    // not stand in for the store.
    const fs::path work = dir.path() / "work";
    fs::create_directories(work / (std::string(1, c.currentDrive) + ":\\WINDOWS\\TORUMEK\\"));
    // Declared after dir and so destroyed before it: the process has left work by the time the
    // temp dir goes.
    const WorkingDirectory in(work);

    HostFileSystem hostFs(drives);
    FixedClock clock({2026, 12, 20});
    NoPrograms programs;
    Platform platform{hostFs, clock, programs};
    const std::optional<HostPath> store = storeHostPath(drives);
    if (c.store) {
        ASSERT_TRUE(store);
        EXPECT_EQ(store->str(), (root / c.store).string());
        EXPECT_FALSE(hasStore(drives));
        const Result<HostPath, ErrorLine> created = createStore(drives);
        ASSERT_TRUE(created) << created.error().line;
        EXPECT_TRUE(hasStore(drives));
        const Result<HostPath, ErrorLine> there = storeIsThere(drives);
        ASSERT_TRUE(there) << there.error().line;
        EXPECT_EQ(*there, *store);
        // The lock object is a temporary that is gone after this statement, so the lock file
        // checked on the next line has to outlast it.
        EXPECT_EQ(lockStore(platform, std::chrono::milliseconds::zero()).state(), StoreLock::State::Held);
        EXPECT_TRUE(fs::is_regular_file(root / c.store / kStoreLockName));
    } else {
        EXPECT_FALSE(store);
        EXPECT_FALSE(hasStore(drives));
        EXPECT_FALSE(createStore(drives));
        const Result<HostPath, ErrorLine> there = storeIsThere(drives);
        EXPECT_FALSE(there);
        EXPECT_EQ(there.error().line, storeWithoutFolderText(drives));
        EXPECT_EQ(lockStore(platform, std::chrono::milliseconds::zero()).state(), StoreLock::State::Refused);
    }
    // Had a DOS path been used as a host path, the lock file or another entry would have landed in
    // the decoy folder.
    for (const auto& e : fs::directory_iterator(work)) EXPECT_TRUE(fs::is_empty(e.path())) << e.path();
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreHostPath,
                         ::testing::Values(StorePathCase{"WineCase", 'C', "windows", "windows/TORUMEK"},
                                           StorePathCase{"DosCase", 'C', "WINDOWS", "WINDOWS/TORUMEK"},
                                           StorePathCase{"NoWindowsYet", 'C', nullptr, "WINDOWS/TORUMEK"},
                                           StorePathCase{"DriveWithoutRoot", 'D', "windows", nullptr}),
                         torumek::fixtures::rowName);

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
    // Stops the test on a mismatch, so that c.root is known to hold a value when it is
    // dereferenced below.
    ASSERT_EQ(root.has_value(), c.root.has_value());
    if (root) {
        EXPECT_EQ(*root, (dir.path() / *c.root).string());
    }
}

// A trailing slash is dropped, as dos/ must give dos, and a prefix is extended to its drive_c.
// Folders inside a drive are refused even though they exist, as dos/WINDOWS shows.
INSTANTIATE_TEST_SUITE_P(StoreSetup, DriveRootOfChoice,
                         ::testing::Values(ChoiceCase{"drive root", "dos", "dos"},
                                           ChoiceCase{"drive root with a slash", "dos/", "dos"},
                                           ChoiceCase{"prefix", "prefix", "prefix/drive_c"},
                                           ChoiceCase{"prefix drive", "prefix/drive_c", "prefix/drive_c"},
                                           ChoiceCase{"windows folder", "dos/WINDOWS", std::nullopt},
                                           ChoiceCase{"system folder", "dos/WINDOWS/SYSTEM", std::nullopt},
                                           ChoiceCase{"empty folder", "empty", std::nullopt},
                                           ChoiceCase{"missing folder", "missing", std::nullopt}),
                         fixtures::rowLabel<ChoiceCase>);

}  // namespace
}  // namespace torumek
