/*
 * Fills one store with a file or two of each kind and checks that each listing picks out its own
 * kind by name. As all the listings read the same store, each file of another kind serves as a
 * decoy.
 */
#include "browser/backup_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/temp_drive.h"

namespace torumek {
namespace {

using fixtures::TempDrive;

// Takes a copy and sorts it, so the table's rows do not depend on listing order.
std::vector<Bytes> sorted(std::vector<Bytes> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Each listing gives the store files of its kind and no other; the
// directories' check files come before the traces' reports.
TEST(StoreListings, EachGivesItsKindOnly) {
    TempDrive d;
    // DATE.DAT belongs to no listing and must not turn up in any of them.
    for (const char* name : {"W261201.INI", "S261201.INI", "WIN.INI", "261201.LST", "W261201.CHK", "S261201.CHK",
                             "L261201.CHK", "T261202.CHK", "R261201.CHK", "261201.AUT", "261201.CON", "DATE.DAT"})
        d.writeStore(name, "x\r\n");
    const struct {
        const char* label;
        std::vector<Bytes> (*list)(FileSystem&);
        std::vector<Bytes> names;
    } rows[] = {
        {"WIN.INI backups", listWinIniBackups, {"W261201.INI", "WIN.INI"}},
        {"SYSTEM.INI backups", listSystemIniBackups, {"S261201.INI"}},
        {"file lists", listFileLists, {"261201.LST"}},
        {"WIN.INI check files", listWinIniCheckFiles, {"W261201.CHK"}},
        {"SYSTEM.INI check files", listSystemIniCheckFiles, {"S261201.CHK"}},
        {"registry check files", listRegistryCheckFiles, {"R261201.CHK"}},
        {"AUTOEXEC.BAT copies", listAutoexecCopies, {"261201.AUT"}},
        {"CONFIG.SYS copies", listConfigSysCopies, {"261201.CON"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(sorted(row.list(d.fs())), row.names);
    }
    // Compared unsorted, unlike the rows above, because here the order is part of what is
    // promised.
    EXPECT_EQ(listDirectoryCheckFiles(d.fs()), (std::vector<Bytes>{"L261201.CHK", "T261202.CHK"}));
}

}  // namespace
}  // namespace torumek
