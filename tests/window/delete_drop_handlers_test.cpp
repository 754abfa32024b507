/*
 * Drops a selected list entry on the waste bin through Image2_DragDrop and checks what became of
 * the file, the entry and the messages. An entry from List1 names a store file, and the stamps in
 * DATE.DAT decide whether it is protected. An entry from List2 is a check-file line, whose file is
 * looked for under WINDOWS and WINDOWS/SYSTEM. The store cases share dropStoreFile(), which sets
 * up the list, drops and gathers the results. Each test has its own TempDrive, and DATE.DAT must
 * be written before the drop it is meant to guard.
 */
#include "app/window/drop_handlers.h"

#include <gtest/gtest.h>

#include "browser/browser_test_support.h"
#include "platform/cp932.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

namespace torumek::fixtures {
namespace {

// Shown for a protected file and also for one that could not be deleted, such as a read-only file.
const RecordedMessage kKept{sj("このファイルはDATA.DATで定義されています。"), BoxStyle::Stop, sj("ファイル削除")};
const RecordedMessage kGone{sj("このファイルは無いか、削除されました。"), BoxStyle::Exclamation, sj("ファイル削除")};

// Lines 1 to 6: A B C D E F.
const std::string kSixStamps = crlf({"261201", "261202", "261203", "261204", "261205", "261206"});

// Drops the only List1 item on the waste bin; true when the file went.
struct StoreDrop {
    // True when the store has no such file afterwards, so also when it was not there to begin
    // with.
    bool fileGone;
    // True when FIRST and LAST are exactly what is left; an unchanged list or a lost neighbour
    // gives false.
    bool entryGone;
    std::vector<RecordedMessage> messages;
};

// createFile is false when the test has prepared the file itself or wants it missing.
StoreDrop dropStoreFile(TempDrive& drive, const std::string& name, bool createFile = true) {
    if (createFile) drive.writeStore(name, "x\r\n");
    // The dropped entry sits between two others, with index 1 selected, so removing the wrong one
    // is noticed.
    fillList(drive.ui(), ListId::List1, {"FIRST", name, "LAST"}, 1);
    drive.ui().clearMessages();
    Image2_DragDrop(drive.ui(), drive.platform(), ListId::List1);
    const auto left = items(drive.ui(), ListId::List1);
    return {!drive.storeHas(name), left == std::vector<Bytes>{"FIRST", "LAST"}, drive.ui().messages()};
}

struct ProtectionCase {
    const char* label;  // the store name
    bool kept;
};

void PrintTo(const ProtectionCase& c, std::ostream* os) { *os << c.label; }

class ProtectionWithSixStamps : public ::testing::TestWithParam<ProtectionCase> {};

TEST_P(ProtectionWithSixStamps, KeepsTheBasesAndDeletesTheRest) {
    const ProtectionCase& c = GetParam();
    TempDrive drive;
    drive.writeStore("DATE.DAT", kSixStamps);
    const StoreDrop r = dropStoreFile(drive, c.label);
    // A deletion takes file and entry together and says nothing; protection keeps both and shows
    // kKept.
    EXPECT_EQ(r.fileGone, !c.kept);
    EXPECT_EQ(r.entryGone, !c.kept);
    EXPECT_EQ(r.messages, c.kept ? std::vector<RecordedMessage>{kKept} : std::vector<RecordedMessage>{});
    EXPECT_EQ(drive.readStore("DATE.DAT"), kSixStamps);
}

INSTANTIATE_TEST_SUITE_P(DeleteByDrop, ProtectionWithSixStamps,
                         ::testing::Values(ProtectionCase{"S261201.INI", true}, ProtectionCase{"S261203.INI", true},
                                           ProtectionCase{"W261202.INI", true}, ProtectionCase{"W261204.INI", true},
                                           ProtectionCase{"261205.LST", true}, ProtectionCase{"261206.LST", true},
                                           ProtectionCase{"L261205.chk", true}, ProtectionCase{"L261206.chk", true},
                                           ProtectionCase{"S261203.chk", true}, ProtectionCase{"W261202.chk", true},
                                           ProtectionCase{"S261202.INI", false}, ProtectionCase{"W261201.INI", false},
                                           ProtectionCase{"261203.LST", false}, ProtectionCase{"L261201.chk", false},
                                           ProtectionCase{"SYSTEM.INI", false}, ProtectionCase{"WIN.INI", false},
                                           ProtectionCase{"NEW.LST", false}),
                         rowLabel<ProtectionCase>);

// Store names are matched without regard to case, so a base whose name the
// host keeps in lower case must stay as safe as its upper-case twin.
class ProtectionIgnoresCase : public ProtectionWithSixStamps {};

TEST_P(ProtectionIgnoresCase, KeepsTheBasesWhateverTheirCase) {
    const ProtectionCase& c = GetParam();
    TempDrive drive;
    drive.writeStore("DATE.DAT", kSixStamps);
    const StoreDrop r = dropStoreFile(drive, c.label);
    EXPECT_EQ(r.fileGone, !c.kept);
    EXPECT_EQ(r.messages, c.kept ? std::vector<RecordedMessage>{kKept} : std::vector<RecordedMessage>{});
}

INSTANTIATE_TEST_SUITE_P(DeleteByDrop, ProtectionIgnoresCase,
                         ::testing::Values(ProtectionCase{"261205.lst", true}, ProtectionCase{"261206.Lst", true},
                                           ProtectionCase{"s261201.ini", true}, ProtectionCase{"w261204.ini", true},
                                           ProtectionCase{"l261205.chk", true}, ProtectionCase{"s261203.chk", true},
                                           ProtectionCase{"261203.lst", false}, ProtectionCase{"s261202.ini", false},
                                           ProtectionCase{"w261201.ini", false}, ProtectionCase{"l261201.chk", false}),
                         rowLabel<ProtectionCase>);

TEST(DeleteByDrop, EmptyDateEntryProtectsItsWholeKind) {
    TempDrive drive;
    drive.writeStore("DATE.DAT", crlf({"261201", "", "261203", "261204", "261205", "261206"}));
    EXPECT_FALSE(dropStoreFile(drive, "WIN.INI").fileGone);
    EXPECT_FALSE(dropStoreFile(drive, "W999999.chk").fileGone);
    EXPECT_TRUE(dropStoreFile(drive, "SYSTEM.INI").fileGone);
}

struct NameRow {
    const char* label;  // the store name
};

void PrintTo(const NameRow& c, std::ostream* os) { *os << c.label; }

class OutsideTheDeleteTable : public ::testing::TestWithParam<NameRow> {};

TEST_P(OutsideTheDeleteTable, OnlyLeavesTheList) {
    TempDrive drive;
    drive.writeStore("DATE.DAT", kSixStamps);
    const StoreDrop r = dropStoreFile(drive, GetParam().label);
    EXPECT_FALSE(r.fileGone);
    EXPECT_TRUE(r.entryGone);
    EXPECT_TRUE(r.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(DeleteByDrop, OutsideTheDeleteTable,
                         ::testing::Values(NameRow{"AUTOEXEC.BAT"}, NameRow{"CONFIG.SYS"}, NameRow{"261201.AUT"},
                                           NameRow{"261201.CON"}, NameRow{"261201.reg"}, NameRow{"DATE.DAT"},
                                           NameRow{"OLD.BAK"}),
                         rowLabel<NameRow>);

TEST(DeleteByDrop, MissingOrShortDateFileKeepsTheFilesItWouldGuard) {
    TempDrive drive;
    // Missing: a kind the date file guards is kept, anything else goes on.
    StoreDrop r = dropStoreFile(drive, "S261299.INI");
    EXPECT_FALSE(r.fileGone);
    EXPECT_FALSE(r.entryGone);
    EXPECT_EQ(r.messages, std::vector<RecordedMessage>{kKept});
    // Passes false so that the helper does not create DATE.DAT, which has to stay missing for this
    // drop.
    r = dropStoreFile(drive, "DATE.DAT", false);
    EXPECT_TRUE(r.entryGone);
    EXPECT_TRUE(r.messages.empty());

    // Three lines: a WIN.INI name needs line 4.
    drive.writeStore("DATE.DAT", crlf({"261201", "261202", "261203"}));
    r = dropStoreFile(drive, "W261299.INI");
    EXPECT_FALSE(r.fileGone);
    EXPECT_EQ(r.messages, std::vector<RecordedMessage>{kKept});
    EXPECT_TRUE(dropStoreFile(drive, "S261299.INI").fileGone);
}

TEST(DeleteByDrop, VanishedStoreFileIsReportedAndKeepsItsEntry) {
    TempDrive drive;
    drive.writeStore("DATE.DAT", kSixStamps);
    // 261299 is on no line, so protection does not stop the drop and the missing file itself is
    // met. fileGone is left unchecked, being true from the start.
    const StoreDrop r = dropStoreFile(drive, "W261299.INI", false);
    EXPECT_FALSE(r.entryGone);
    EXPECT_EQ(r.messages, std::vector<RecordedMessage>{kGone});
}

TEST(DeleteByDrop, ReadOnlyFileIsKept) {
    TempDrive drive;
    drive.writeStore("DATE.DAT", kSixStamps);
    // Written here and not by the helper, because the file has to exist before it is made
    // read-only.
    drive.writeStore("W261299.INI", "x\r\n");
    drive.setReadOnly("WINDOWS/TORUMEK/W261299.INI");
    StoreDrop r = dropStoreFile(drive, "W261299.INI", false);
    EXPECT_FALSE(r.fileGone);
    EXPECT_FALSE(r.entryGone);
    EXPECT_EQ(r.messages, std::vector<RecordedMessage>{kKept});

    drive.write("WINDOWS/SYSTEM/RO.EXE", "MZ");
    drive.setReadOnly("WINDOWS/SYSTEM/RO.EXE");
    const Bytes line = checkLine("追加 =", "SYSTEM\\RO.EXE");
    fillList(drive.ui(), ListId::List2, {line}, 0);
    drive.ui().clearMessages();
    Image2_DragDrop(drive.ui(), drive.platform(), ListId::List2);
    EXPECT_TRUE(drive.exists("WINDOWS/SYSTEM/RO.EXE"));
    EXPECT_EQ(items(drive.ui(), ListId::List2), std::vector<Bytes>{line});
    EXPECT_EQ(drive.ui().messages(), std::vector<RecordedMessage>{kKept});
}

struct LineDeleteCase {
    const char* label;
    const char* tag;
    // The name as it stands in the check line, in CP932 bytes, while files and remaining hold
    // unconverted paths.
    std::string name;
    std::vector<std::string> files;  // below the drive root
    // The part of files that must survive the drop; the others must be gone.
    std::vector<std::string> remaining;
    // Not the same as a file being deleted: a type that is not deletable leaves the list while its
    // file stays.
    bool entryGone;
    bool gone;  // the "does not exist" message
};

void PrintTo(const LineDeleteCase& c, std::ostream* os) { *os << c.label; }

class CheckFileLineDelete : public ::testing::TestWithParam<LineDeleteCase> {};

TEST_P(CheckFileLineDelete, DeletesInWindowsThenSystem) {
    const LineDeleteCase& c = GetParam();
    TempDrive drive;
    for (const auto& f : c.files) drive.write(f, "MZ");
    const Bytes line = checkLine(c.tag, c.name);
    fillList(drive.ui(), ListId::List1, {"L261220.chk"}, 0);
    fillList(drive.ui(), ListId::List2, {"before", line, "after"}, 1);
    Image2_DragDrop(drive.ui(), drive.platform(), ListId::List2);

    for (const auto& f : c.files) {
        const bool kept = std::find(c.remaining.begin(), c.remaining.end(), f) != c.remaining.end();
        EXPECT_EQ(drive.exists(f), kept) << f;
    }
    const std::vector<Bytes> left =
        c.entryGone ? std::vector<Bytes>{"before", "after"} : std::vector<Bytes>{"before", line, "after"};
    EXPECT_EQ(items(drive.ui(), ListId::List2), left);
    EXPECT_EQ(items(drive.ui(), ListId::List1), std::vector<Bytes>{"L261220.chk"});
    const std::vector<RecordedMessage> expected =
        c.gone ? std::vector<RecordedMessage>{kGone} : std::vector<RecordedMessage>{};
    EXPECT_EQ(drive.ui().messages(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    DeleteByDrop, CheckFileLineDelete,
    ::testing::Values(LineDeleteCase{"prefixed",
                                     "追加 =",
                                     "SYSTEM\\FOO.TXT",
                                     {"WINDOWS/SYSTEM/FOO.TXT", "WINDOWS/FOO.TXT"},
                                     {"WINDOWS/FOO.TXT"},
                                     true,
                                     false},
                      LineDeleteCase{"in WINDOWS",
                                     "更新 =",
                                     "APP.EXE",
                                     {"WINDOWS/APP.EXE", "WINDOWS/SYSTEM/APP.EXE"},
                                     {"WINDOWS/SYSTEM/APP.EXE"},
                                     true,
                                     false},
                      LineDeleteCase{
                          "only in SYSTEM", "追加 =", "APP.EXE", {"WINDOWS/SYSTEM/APP.EXE"}, {}, true, false},
                      LineDeleteCase{"in neither", "追加 =", "APP.EXE", {}, {}, false, true},
                      LineDeleteCase{"prefixed, not there",
                                     "追加 =",
                                     "SYSTEM\\APP.EXE",
                                     {"WINDOWS/SYSTEM/SYSTEM/APP.EXE"},
                                     {"WINDOWS/SYSTEM/SYSTEM/APP.EXE"},
                                     false,
                                     true},
                      LineDeleteCase{"not a deletable type",
                                     "追加 =",
                                     "AUTOEXEC.BAT",
                                     {"WINDOWS/AUTOEXEC.BAT"},
                                     {"WINDOWS/AUTOEXEC.BAT"},
                                     true,
                                     false},
                      LineDeleteCase{"double-byte name",
                                     "追加 =",
                                     sj("SYSTEM\\表.EXE"),
                                     {"WINDOWS/SYSTEM/表.EXE", "WINDOWS/SYSTEM/X.EXE"},
                                     {"WINDOWS/SYSTEM/X.EXE"},
                                     true,
                                     false}),
    rowLabel<LineDeleteCase>);

TEST(DeleteByDrop, LinesWithoutANameDoNothing) {
    TempDrive drive;
    drive.write("WINDOWS/FOO.EXE", "MZ");
    // The first line has no equals sign before the name; the second has one, but its name has no
    // dot. Neither yields a file name, so the drop ends without a deletion, a removed entry or a
    // message.
    for (const char* line : {"追加 FOO.EXE", "追加 =FOOEXE"}) {
        fillList(drive.ui(), ListId::List2, {sj(line)}, 0);
        Image2_DragDrop(drive.ui(), drive.platform(), ListId::List2);
        EXPECT_EQ(drive.ui().count(ListId::List2), 1);
    }
    // FOO.EXE exists, so the first line would delete it if its name were accepted after all.
    EXPECT_TRUE(drive.exists("WINDOWS/FOO.EXE"));
    EXPECT_TRUE(drive.ui().messages().empty());
}

}  // namespace
}  // namespace torumek::fixtures
