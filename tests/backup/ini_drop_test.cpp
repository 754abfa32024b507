/*
 * Tests backing up an INI file of the store now, choosing a base from a file name, and taking the
 * stamp out of such a name. The first two check the files left in the store as well as the
 * returned result.
 */
#include "backup/ini_drop.h"

#include <gtest/gtest.h>

#include "platform/cp932.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

using fixtures::crlf;
using fixtures::TempDrive;

// Only the two store copies are backed up now, under today's stamp; a copy
// that fails names no backup.
TEST(BackUpIniNow, SaysWhatItMadeOrWhyNot) {
    TempDrive d;
    d.writeStore("WIN.INI", "[windows]\r\n");
    const IniBackupNow made = backUpIniNow(d.platform(), "WIN.INI");
    EXPECT_EQ(made.outcome, IniBackupNow::Outcome::BackedUp);
    EXPECT_EQ(made.backup, "W261220.INI");
    EXPECT_EQ(d.readStore("W261220.INI"), "[windows]\r\n");
    // The name is matched by case here, whereas setBaseFromStoreName below accepts "w261111.ini".
    EXPECT_EQ(backUpIniNow(d.platform(), "win.ini").outcome, IniBackupNow::Outcome::NotAnIni);
    // The store was given no SYSTEM.INI, so there is nothing to copy.
    const IniBackupNow missing = backUpIniNow(d.platform(), "SYSTEM.INI");
    EXPECT_EQ(missing.outcome, IniBackupNow::Outcome::Failed);
    EXPECT_EQ(missing.backup, "");
    EXPECT_FALSE(d.storeHas("S261220.INI"));
}

// A name that is no base leaves the date file as it was.
TEST(SetBaseFromStoreName, SetsThePairOfItsKindOnly) {
    TempDrive d;
    const std::string six = crlf({"261201", "261202", "261203", "261204", "261205", "261206"});
    d.writeStore("DATE.DAT", six);
    // The last name does carry a stamp, even one already in the file, but its extension is
    // refused.
    for (const char* refused : {"NEW.LST", "WIN.INI", "SYSTEM.INI", "261201.CHK"}) {
        EXPECT_FALSE(setBaseFromStoreName(d.fs(), refused)) << refused;
        EXPECT_EQ(d.readStore("DATE.DAT"), six) << refused;
    }
    EXPECT_TRUE(setBaseFromStoreName(d.fs(), "w261111.ini"));
    EXPECT_NE(d.readStore("DATE.DAT"), six);
    EXPECT_NE(d.readStore("DATE.DAT").find("261111"), std::string::npos);
}

TEST(SetBaseStamp, StampOfADroppedName) {
    EXPECT_EQ(stampOfDroppedName("S261111.INI"), "261111");
    EXPECT_EQ(stampOfDroppedName(sj("Wあいう.INI")), sj("あいう.IN"));
    EXPECT_EQ(stampOfDroppedName("w261111.ini"), "261111");
    EXPECT_EQ(stampOfDroppedName("261111.LST"), "261111");
    EXPECT_EQ(stampOfDroppedName("W1"), "1");
    EXPECT_EQ(stampOfDroppedName(""), "");
}

}  // namespace
}  // namespace torumek
