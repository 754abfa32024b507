/*
 * Opens and deletes files as a drop would, without the window, and checks both the returned
 * outcome and the effect on a temporary drive. Each case turns a store name or a check-file line
 * into a dropped file with its candidate paths, then passes it to the open or delete function.
 * Programs are recorded and not run, so the count of started ones shows whether an open went
 * through.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "browser/delete_by_drop.h"
#include "browser/dropped_file.h"
#include "browser/open_by_drop.h"
#include "picture_fixtures.h"
#include "platform/cp932.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

namespace torumek::fixtures {
namespace {

// What the logic below the window returns for a drop, without the window:
// the file it acted on is checked on the drive itself.

const StorePaths kPaths('C');

// Dereferenced without a check, so the name must not be empty: an empty one gives no dropped file.
DroppedFile storeFile(const std::string& name) { return *droppedStoreFile(kPaths, name); }
// The line needs an equals sign with a dot after it, or there is no name and nothing to
// dereference.
DroppedFile checkLineFile(const std::string& line) { return *droppedCheckLineFile(kPaths, sj(line)); }

// A row sets either the store name or the check-file line and leaves the other null. If both were
// set, the store name would win.
struct OpenCase {
    const char* label;
    const char* storeName;  // dropped from the store, or else
    const char* checkLine;  // a check-file line
    const char* present;    // written below the drive's root, or nullptr
    DropOpening::Outcome outcome;
    // How many programs the drop must have started: 1 when a program or tool takes the file, 0
    // otherwise.
    std::size_t started;
};

// Makes a failing case print its label in place of the raw bytes of the struct.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.label; }

class DropOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(DropOpen, SaysWhatBecameOfTheFile) {
    const OpenCase& c = GetParam();
    TempDrive drive;
    // Rows for missing files leave this null, so nothing is written and the lookup has to fail.
    if (c.present) drive.write(c.present, "x\r\n");
    const DroppedFile file = c.storeName ? storeFile(c.storeName) : checkLineFile(c.checkLine);
    const DropOpening opening = openDroppedFile(drive.platform(), file);
    EXPECT_EQ(opening.outcome, c.outcome);
    // None of these rows drops a bitmap, so no picture may come back whatever the outcome.
    EXPECT_FALSE(opening.picture);
    EXPECT_EQ(drive.programs().started.size(), c.started);
}

// A missing program ends differently by source: GONE.EXE from the store cannot be opened, while
// the same name from a check-file line is given up. APP.EXE is absent from WINDOWS and found in
// WINDOWS\SYSTEM, the second place tried.
INSTANTIATE_TEST_SUITE_P(Drops, DropOpen,
                         ::testing::Values(OpenCase{"StoreIniToItsTool", "WIN.INI", nullptr, "WINDOWS/TORUMEK/WIN.INI",
                                                    DropOpening::Outcome::Opened, 1},
                                           OpenCase{"UnknownTypeCannotOpen", "FOO.XYZ", nullptr,
                                                    "WINDOWS/TORUMEK/FOO.XYZ", DropOpening::Outcome::CannotOpen, 0},
                                           OpenCase{"MissingStoreProgramCannotOpen", "GONE.EXE", nullptr, nullptr,
                                                    DropOpening::Outcome::CannotOpen, 0},
                                           OpenCase{"ProgramInTheSystemDirectoryStarts", nullptr, "追加 =APP.EXE",
                                                    "WINDOWS/SYSTEM/APP.EXE", DropOpening::Outcome::Opened, 1},
                                           OpenCase{"ProgramInNeitherDirectoryGivenUp", nullptr, "追加 =GONE.EXE",
                                                    nullptr, DropOpening::Outcome::GivenUp, 0},
                                           OpenCase{"NameLeavingItsDirectoryGivenUp", nullptr, "追加 =SUB\\X.EXE",
                                                    nullptr, DropOpening::Outcome::GivenUp, 0}),
                         rowLabel<OpenCase>);

TEST(DropOpen, ABitmapComesBackToBeShown) {
    TempDrive drive;
    // The smallest useful picture: two pixels in one row at 24 bits, which needs no palette.
    drive.writeStore("ARCHES.BMP", bmpFile(DibSpec{2, 1, 24, {}, {0xFF0000, 0x00FF00}}));
    const DropOpening opening = openDroppedFile(drive.platform(), storeFile("ARCHES.BMP"));
    EXPECT_EQ(opening.outcome, DropOpening::Outcome::Opened);
    // Stops the test if there is no picture, since its size is read next.
    ASSERT_TRUE(opening.picture);
    EXPECT_EQ(opening.picture->width, 2);
    EXPECT_EQ(opening.picture->height, 1);
    // A bitmap counts as opened although no program runs for it; the caller gets the picture to
    // show.
    EXPECT_TRUE(drive.programs().started.empty());
}

struct DeleteCase {
    const char* label;
    const char* storeName;  // dropped from the store, or else
    const char* checkLine;  // a check-file line
    const char* present;    // written below the drive's root, or nullptr
    DropDeletion outcome;
    // Looked at only when the row writes a file.
    bool stays;  // the file is still there afterwards
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.label; }

class DropDelete : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DropDelete, SaysWhatBecameOfTheFile) {
    const DeleteCase& c = GetParam();
    TempDrive drive;
    // Lines 1 to 6 name the generations; W261101 is none of them.
    drive.writeStore("DATE.DAT", crlf({"261201", "261202", "261203", "261204", "261205", "261206"}));
    if (c.present) drive.write(c.present, "x\r\n");
    const DroppedFile file = c.storeName ? storeFile(c.storeName) : checkLineFile(c.checkLine);
    // The paths are built for drive C, the drive letter the temporary drive answers to.
    EXPECT_EQ(deleteDroppedFile(drive.fs(), kPaths, file), c.outcome);
    // A row without a file has nothing to look for afterwards, and its path is a null pointer.
    if (c.present) {
        EXPECT_EQ(drive.exists(c.present), c.stays);
    }
}

INSTANTIATE_TEST_SUITE_P(Drops, DropDelete,
                         ::testing::Values(DeleteCase{"FreeBackupDeleted", "W261101.INI", nullptr,
                                                      "WINDOWS/TORUMEK/W261101.INI", DropDeletion::Deleted, false},
                                           DeleteCase{"BaseTheDateFileNamesKept", "W261202.INI", nullptr,
                                                      "WINDOWS/TORUMEK/W261202.INI", DropDeletion::Protected, true},
                                           DeleteCase{"SystemFileSecondDeleted", nullptr, "追加 =OLD.TXT",
                                                      "WINDOWS/SYSTEM/OLD.TXT", DropDeletion::Deleted, false},
                                           DeleteCase{"TypeNeverDeletedStays", nullptr, "追加 =KEEP.DAT",
                                                      "WINDOWS/KEEP.DAT", DropDeletion::EntryOnly, true},
                                           DeleteCase{"InNeitherDirectoryMissing", nullptr, "追加 =GONE.TXT", nullptr,
                                                      DropDeletion::Missing, false},
                                           DeleteCase{"NameLeavingItsDirectoryMissing", nullptr, "追加 =SUB\\X.TXT",
                                                      "WINDOWS/SUB/X.TXT", DropDeletion::Missing, true}),
                         rowLabel<DeleteCase>);

}  // namespace
}  // namespace torumek::fixtures
