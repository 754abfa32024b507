/*
 * Runs ChangeCheck on a temporary Wine prefix and looks at what its registry stage leaves behind:
 * dated bases, a check file, an undo file, notes and failures. A typical test writes system.reg,
 * opens the prefix, runs one check to make the bases, alters the live file and checks again. The
 * store lasts from one check to the next within a test, so the order of writes and checks decides
 * the result. Some tests put a wrapper before the prefix's file system to fail a read, count reads
 * or save a file midway. Through them runs one rule: a base must not take in a change the user was
 * not told of.
 */
#include "watch/registry_stage.h"

#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/cp932.h"
#include "registry/registry_undo.h"
#include "support/faulty_file_system.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "support/temp_prefix.h"
#include "watch/change_check.h"

namespace torumek {
namespace {

using fixtures::TempDrive;
using fixtures::TempPrefix;
using fixtures::wineRegistry;

const std::string kMachine = "REGISTRY\\\\Machine";

// The key's times are constants, so two calls with the same arguments give the same bytes. Tests
// rely on this when they compare a stored base with a fresh systemReg("9.0"). What is passed as
// extra lands after the Wine key and must bring its own blank line and key header.
std::string systemReg(const std::string& version, const std::string& extra = "") {
    return wineRegistry(
        kMachine, "[Software\\\\Wine] 1797740845\n#time=1dd9040cf29fa70\n\"Version\"=\"" + version + "\"\n" + extra);
}

Bytes header(const std::string& stamp) {
    Bytes fill;
    for (int i = 0; i < 16; ++i) fill += sj("　");
    Bytes text = stamp + sj("～の編集内容");
    // The pad is between 1 and 14 blanks, never none: a text of 18 bytes gets 10 and ends at 28,
    // one of 28 gets 14 and ends at 42.
    text.append(14 - text.size() % 14, ' ');
    return text + fill;
}

// Builds the expected line for a changed value. It carries the new data alone; the old data is
// expected in a separate 削除 line near the end of the check file.
Bytes updatedLine(const std::string& line) {
    Bytes text = sj("更新 =") + line;
    text.append(14 - text.size() % 14, ' ');
    return text + sj("　");
}

std::string crlfOf(const std::vector<Bytes>& lines) {
    std::string out;
    for (const Bytes& l : lines) out += l + "\r\n";
    return out;
}

std::vector<Bytes> checkFileNames(const RunResult& r) {
    std::vector<Bytes> names;
    // Cuts the DOS path after its last backslash. A path without one would be kept whole, since
    // npos + 1 wraps to 0.
    for (const WrittenCheckFile& f : r.checkFiles) names.push_back(f.path.substr(f.path.rfind('\\') + 1));
    return names;
}

class RegistryStageTest : public ::testing::Test {
protected:
    // Runs the entire check, not the registry stage alone, against the same prefix each time. What
    // one call stores is therefore what the next call compares with.
    RunResult check() { return ChangeCheck(p.ui(), p.platform(), CheckMode::OnDemand); }
    TempPrefix p;
};

// With no base in the store there is nothing to compare with, so the live files themselves become
// the bases. The digits in the names are the clock's date as year, month and day: 261220 is 20
// December 2026.
TEST_F(RegistryStageTest, FirstCheckMakesTodaysBasesAndReportsNothing) {
    p.open();
    const RunResult r = check();
    EXPECT_TRUE(checkFileNames(r).empty());
    for (const char* base : {"RS261220.REG", "RU261220.REG", "RD261220.REG"}) EXPECT_TRUE(p.storeHas(base)) << base;
    EXPECT_EQ(p.readStore("RS261220.REG"), p.read("system.reg"));
    EXPECT_FALSE(p.storeHas("R261220.CHK"));
}

TEST_F(RegistryStageTest, AChangeIsReportedOnceAndTheNextCheckFindsNone) {
    p.write("system.reg", systemReg("8.0"));
    p.open();
    check();
    // One write makes three kinds of change: Version gets new data, a key two levels down appears,
    // and that key holds a value.
    p.write("system.reg", systemReg("9.0", "\n[Software\\\\Vendor\\\\App] 1797749999\n\"Path\"=\"C:\\\\App\"\n"));
    const RunResult changed = check();
    EXPECT_EQ(checkFileNames(changed), std::vector<Bytes>{"R261220.CHK"});
    EXPECT_EQ(changed.outcome(), RunResult::Outcome::Changed);
    const std::string key = "[HKEY_LOCAL_MACHINE\\\\Software\\\\Wine]";
    const std::string app = "[HKEY_LOCAL_MACHINE\\\\Software\\\\Vendor\\\\App]";
    // The expected order is updated, added, removed. Software\Vendor has no header of its own in
    // the file, yet it is reported as added because the new App key lies beneath it. The header
    // names the base compared with, here the one the first check made today.
    EXPECT_EQ(p.readStore("R261220.CHK"),
              crlfOf({header("261220"), updatedLine(key + " \"Version\"=\"9.0\""),
                      sj("追加 =") + "[HKEY_LOCAL_MACHINE\\\\Software\\\\Vendor]", sj("追加 =") + app,
                      sj("追加 =") + app + " \"Path\"=\"C:\\\\App\"", sj("削除 =") + key + " \"Version\"=\"8.0\""}));
    // The base has moved on to the reported state. Were it still at 8.0, the next check would
    // report the same change again.
    EXPECT_EQ(p.readStore("RS261220.REG"), p.read("system.reg"));

    // Wine saving the same registry again moves only its times.
    std::string resaved = p.read("system.reg");
    // Both replacements are as long as the text they replace, 10 and 21 characters, so nothing
    // else in the file moves. The bytes now differ from the base, which means that an empty result
    // has to come from comparing keys and values and not from equal files.
    resaved.replace(resaved.find("1797740845"), 10, "1797759999");
    resaved.replace(resaved.find("#time=1dd9040cf29fa70"), 21, "#time=1dd9999999999ff");
    p.write("system.reg", resaved);
    const RunResult again = check();
    EXPECT_TRUE(checkFileNames(again).empty());
}

TEST_F(RegistryStageTest, ASecondRunOnTheSameDayReportsAgainstTheDaysEarlierBase) {
    p.write("drive_c/windows/torumek/RS261201.REG", systemReg("7.0"));
    // The bases for user.reg and userdef.reg are copies of the live files, so that system.reg is
    // the one file with something to report.
    p.write("drive_c/windows/torumek/RU261201.REG", p.read("user.reg"));
    p.write("drive_c/windows/torumek/RD261201.REG", p.read("userdef.reg"));
    p.write("system.reg", systemReg("8.0"));
    p.open();
    check();
    p.write("system.reg", systemReg("9.0"));
    check();
    // Both changes of the day against the base of 261201, which stays.
    const std::string key = "[HKEY_LOCAL_MACHINE\\\\Software\\\\Wine]";
    // The first check of the day stored 8.0 as today's base, but the second still compares with
    // 261201. The header therefore names that day and the removed line shows 7.0; the 8.0 in
    // between does not appear.
    EXPECT_EQ(p.readStore("R261220.CHK"), crlfOf({header("261201"), updatedLine(key + " \"Version\"=\"9.0\""),
                                                  sj("削除 =") + key + " \"Version\"=\"7.0\""}));
    EXPECT_TRUE(p.storeHas("RS261201.REG"));
    // Today's base follows the live file even though the report was made against an older one, so
    // that a check on a later day can start from 9.0.
    EXPECT_EQ(p.readStore("RS261220.REG"), systemReg("9.0"));
    EXPECT_FALSE(p.storeHas("RU261220.REG"));  // unchanged files keep their base
}

// A later check of the day with the change still there reports it again,
// and leaves today's base, which already holds the live file, as it is.
TEST_F(RegistryStageTest, TodaysBaseThatHoldsTheLiveFileIsNotWrittenAgain) {
    // An older base that differs from the live file makes the first check both report and store
    // today's base. The second check then finds a change to report but a base that is already up
    // to date.
    p.write("drive_c/windows/torumek/RS261201.REG", systemReg("7.0"));
    p.write("system.reg", systemReg("8.0"));
    p.open();
    check();
    struct stat before {};
    ASSERT_EQ(::stat(p.host("drive_c/windows/torumek/RS261220.REG").c_str(), &before), 0);
    const RunResult again = check();
    EXPECT_EQ(checkFileNames(again), std::vector<Bytes>{"R261220.CHK"});
    struct stat after {};
    ASSERT_EQ(::stat(p.host("drive_c/windows/torumek/RS261220.REG").c_str(), &after), 0);
    // Equal contents could not tell a skipped write from a repeated one. A file replaced by a new
    // one would normally show another inode, and one rewritten in place a new change time.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_EQ(p.readStore("RS261220.REG"), systemReg("8.0"));
}

// The same change found again: the check file and the undo file already
// hold what the report says, and stay as they are; a different one replaces them.
TEST_F(RegistryStageTest, ReportFilesThatHoldTheSameReportAreNotWrittenAgain) {
    p.write("drive_c/windows/torumek/RS261201.REG", systemReg("7.0"));
    p.write("system.reg", systemReg("8.0"));
    p.open();
    check();
    // Gives a mark that changes when the file is replaced or rewritten. EXPECT is used because
    // ASSERT needs a function returning void; if stat fails, the failure is recorded and the
    // zeroed struct yields a pair of zeros.
    auto inode = [&](const char* name) {
        struct stat st {};
        EXPECT_EQ(::stat(p.host(std::string("drive_c/windows/torumek/") + name).c_str(), &st), 0) << name;
        return std::pair(st.st_ino, st.st_ctim.tv_nsec);
    };
    const auto check1 = inode("R261220.CHK");
    const auto undo1 = inode("U261220.REG");
    const std::string report = p.readStore("R261220.CHK");
    const std::string undo = p.readStore("U261220.REG");
    check();
    EXPECT_EQ(inode("R261220.CHK"), check1);
    EXPECT_EQ(inode("U261220.REG"), undo1);
    EXPECT_EQ(p.readStore("R261220.CHK"), report);
    EXPECT_EQ(p.readStore("U261220.REG"), undo);
    // The other half of the rule: a report with new contents must still get through. The older
    // base keeps the comparison at 7.0, so the check file now has to name 9.0.
    p.write("system.reg", systemReg("9.0"));
    check();
    EXPECT_NE(p.readStore("R261220.CHK").find("\"Version\"=\"9.0\""), std::string::npos);
    EXPECT_EQ(p.readStore("RS261220.REG"), systemReg("9.0"));
}

TEST_F(RegistryStageTest, AMissingRegistryFileIsPassedOver) {
    // Removed before the first check, so userdef.reg has neither a live file nor a base in either
    // run.
    ASSERT_EQ(std::remove(p.host("userdef.reg").c_str()), 0);
    p.open();
    check();
    // A change in another registry file shows that the stage goes on past the missing one instead
    // of stopping there.
    p.write("user.reg", wineRegistry("REGISTRY\\\\User", "[Environment] 1\n\"PATH\"=\"x\"\n"));
    const RunResult r = check();
    EXPECT_FALSE(r.failure);
    EXPECT_EQ(checkFileNames(r), std::vector<Bytes>{"R261220.CHK"});
    EXPECT_FALSE(p.storeHas("RD261220.REG"));
}

// Pins the order of the two writes: the check file comes first and the base moves afterwards. If
// the base moved first, a failed report would lose the change, because the next check would find
// the live file equal to its base.
TEST_F(RegistryStageTest, ACheckFileThatCannotBeWrittenEndsTheRunEarlyAndKeepsTheBase) {
    p.open();
    check();
    const std::string base = p.readStore("RS261220.REG");
    p.write("system.reg", systemReg("9.0"));
    p.mkdir("drive_c/windows/torumek/R261220.CHK");  // a folder where the check file goes
    const RunResult r = check();
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(r.failure->step, "writing the check file");
    EXPECT_EQ(p.readStore("RS261220.REG"), base);
}

TEST(RegistryStage, ADriveThatIsNoWinePrefixHasNoRegistryStage) {
    TempDrive d;
    // The file is the same one that gets a base inside a prefix, so its contents cannot be the
    // reason why none is made here.
    d.write("system.reg", systemReg("8.0"));
    ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand);
    ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand);
    for (const char* name : {"RS261220.REG", "R261220.CHK"}) EXPECT_FALSE(d.storeHas(name)) << name;
}

// What stands in the place of system.reg when it is not Wine's: the check
// says so in one line and ends early, whatever the day.
struct ForeignFileCase {
    std::string name;
    std::string bytes;
    std::string reason;  // the start of the failure's reason
};

class RegistryForeignFileTest : public ::testing::TestWithParam<ForeignFileCase> {};

TEST_P(RegistryForeignFileTest, EndsTheCheckNamingTheFileAndMakesNoBase) {
    TempPrefix p;
    p.open();
    // A good check comes first so that there is a base to protect; the foreign file must neither
    // replace it nor leave a working copy.
    ChangeCheck(p.ui(), p.platform(), CheckMode::OnDemand);
    const std::string base = p.readStore("RS261220.REG");
    p.write("system.reg", GetParam().bytes);
    const RunResult r = ChangeCheck(p.ui(), p.platform(), CheckMode::OnDemand);
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(r.failure->step, "reading the registry file");
    EXPECT_EQ(r.failure->path, "Z:\\system.reg");
    // Compares the start of the reason only, as far as the row spells it out. The empty file's row
    // stops at the general words and leaves the rest open.
    EXPECT_EQ(r.failure->reason.substr(0, GetParam().reason.size()), GetParam().reason);
    EXPECT_EQ(p.readStore("RS261220.REG"), base);
    EXPECT_FALSE(p.storeHas("RSNEW.TMP"));
}

// The UTF-16 row gives its lengths, 8 and 4, because the text holds zero bytes. Built from a plain
// literal, the first string would end at the first zero, after three bytes.
INSTANTIATE_TEST_SUITE_P(Cases, RegistryForeignFileTest,
                         ::testing::ValuesIn(std::vector<ForeignFileCase>{
                             {"utf16_export", std::string("\xFF\xFEW\0i\0n\0", 8) + std::string("\r\0\n\0", 4),
                              "not Wine's registry format: UTF-16LE text"},
                             {"regedit4_export", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n",
                              "not Wine's registry format: its first line is not \"WINE REGISTRY Version 2\""},
                             {"empty", "", "not Wine's registry format"},
                         }),
                         torumek::fixtures::rowName);

TEST_F(RegistryStageTest, AFileOverTheSizeLimitEndsOneCheckAndNeverBlocksTheNext) {
    p.open();
    check();
    const std::string good = p.read("system.reg");
    // A sparse file: over the limit without taking the disk.
    ASSERT_EQ(::truncate(p.host("system.reg").c_str(), static_cast<off_t>(kMaxRegistryBytes + 1)), 0);
    const RunResult over = check();
    ASSERT_TRUE(over.failure);
    EXPECT_EQ(over.failure->path, "Z:\\system.reg");
    EXPECT_NE(over.failure->reason.find("limit"), std::string::npos) << over.failure->reason;
    EXPECT_FALSE(p.storeHas("RSNEW.TMP"));

    // Putting the old contents back makes the live file equal to the base again. NoChange then
    // proves two things: the failed check left the base alone, and nothing it left behind stops a
    // later one.
    p.write("system.reg", good);
    const RunResult next = check();
    EXPECT_FALSE(next.failure) << next.failure->step;
    EXPECT_EQ(next.outcome(), RunResult::Outcome::NoChange);
}

TEST_F(RegistryStageTest, ABaseOverTheLimitOrNotWinesIsMadeAgainAndSaysSo) {
    // A base in the store that cannot be parsed is treated differently from a live file that
    // cannot: the run does not fail, it makes a new base and leaves a note giving the reason.
    p.write("drive_c/windows/torumek/RS261201.REG", "REGEDIT4\r\n");
    p.open();
    const RunResult r = check();
    EXPECT_FALSE(r.failure);
    // Searches the notes instead of comparing the whole list, since user.reg and userdef.reg have
    // no bases here either and add notes of their own.
    EXPECT_NE(std::find(r.notes.begin(), r.notes.end(),
                        "made the registry base RS261220.REG of system.reg (the base before was not in Wine's "
                        "registry format)"),
              r.notes.end())
        << ::testing::PrintToString(r.notes);
    EXPECT_EQ(p.readStore("RS261220.REG"), p.read("system.reg"));

    // The next check of the day takes the good base over the bad one.
    p.write("system.reg", systemReg("9.0"));
    // An earlier day's base is otherwise preferred, as the test with two runs on one day shows.
    // Here that would be the unreadable one of 261201, so today's has to serve for the change to
    // 9.0 to be found.
    const RunResult again = check();
    EXPECT_FALSE(again.failure);
    EXPECT_EQ(checkFileNames(again), std::vector<Bytes>{"R261220.CHK"});
}

TEST_F(RegistryStageTest, TheReportSaysWhatItMadeFoundUnchangedOrLeftOut) {
    p.write("system.reg", systemReg("8.0"));
    p.open();
    const RunResult first = check();
    // The list is compared whole, so the order counts too: system.reg, user.reg, userdef.reg.
    EXPECT_EQ(first.notes, (std::vector<std::string>{"made the registry base RS261220.REG of system.reg",
                                                     "made the registry base RU261220.REG of user.reg",
                                                     "made the registry base RD261220.REG of userdef.reg"}));
    EXPECT_EQ(check().notes, std::vector<std::string>{"registry unchanged"});

    // Wine's own rewrite and the user's rule leave no check file.
    p.write("drive_c/windows/torumek/REGSKIP.TXT", "; mine\r\n[hkey_local_machine\\software\\wine] \"Ver*\"\r\n");
    // The rule is written in lower case and with a star, while the file has Software, Wine and
    // Version. The change is left out only if letter case is ignored and "Ver*" matches the whole
    // value name.
    p.write("system.reg", systemReg("9.0"));
    const RunResult r = check();
    EXPECT_TRUE(checkFileNames(r).empty());
    ASSERT_EQ(r.notes.size(), 2u) << ::testing::PrintToString(r.notes);
    // Going from 8.0 to 9.0 would fill two lines of a check file, one updated and one removed, but
    // it counts as one change here.
    const std::string leftOut =
        "registry: 1 change left out by the rule [hkey_local_machine\\software\\wine] \"Ver*\" (";
    EXPECT_EQ(r.notes[0].substr(0, leftOut.size()), leftOut);
    // The last 12 characters are "REGSKIP.TXT)". Together with the start tested above this leaves
    // the folder before the file name open.
    EXPECT_EQ(r.notes[0].substr(r.notes[0].size() - 12), "REGSKIP.TXT)") << r.notes[0];
    EXPECT_EQ(r.notes[1], "registry unchanged");
}

TEST_F(RegistryStageTest, TheCopyItComparedBecomesTheBaseAndTheUndoFileIsWritten) {
    p.write("system.reg", systemReg("8.0"));
    p.open();
    check();
    p.write("system.reg", systemReg("9.0", "\n[Software\\\\Vendor\\\\App] 1\n\"Path\"=\"C:\\\\App\"\n"));
    const RunResult r = check();
    EXPECT_EQ(r.registryCheckFile, "C:\\WINDOWS\\TORUMEK\\R261220.CHK");
    EXPECT_EQ(r.registryUndoFile, "C:\\WINDOWS\\TORUMEK\\U261220.REG");
    // The undo file reverses the report. Deleting Software\Vendor takes the App key and its value
    // with it, so neither is listed, and Version gets its old data 8.0 back.
    EXPECT_EQ(p.readStore("U261220.REG"),
              utf16leFile({u"Windows Registry Editor Version 5.00", u"", u"[-HKEY_LOCAL_MACHINE\\Software\\Vendor]",
                           u"", u"[HKEY_LOCAL_MACHINE\\Software\\Wine]", u"\"Version\"=\"8.0\"", u""}));
    EXPECT_EQ(p.readStore("RS261220.REG"), p.read("system.reg"));
    EXPECT_EQ(r.registry.kind, RegistryOutcome::Kind::Changed);
    // The working copies have served their purpose once the check is over, and none may stay in
    // the store.
    for (const char* copy : {"RSNEW.TMP", "RUNEW.TMP", "RDNEW.TMP"}) EXPECT_FALSE(p.storeHas(copy)) << copy;
}

// The date file fails to read, so the directory stage ends the run; the
// registry stage still runs on its own bases and says what it came to, its
// own failure too, never the first failure's guess.
struct AfterAFailureCase {
    // One row per way the registry stage can end after the run has already failed. An empty reason
    // means that the stage itself is expected to succeed.
    std::string name;
    std::string systemReg;  // system.reg for the second check
    RegistryOutcome::Kind kind;
    std::string reason;  // of the registry's own failure, "" for none
};

class RegistryAfterAFailedStage : public ::testing::TestWithParam<AfterAFailureCase> {};

TEST_P(RegistryAfterAFailedStage, ShowsItsOwnOutcome) {
    const AfterAFailureCase& c = GetParam();
    TempPrefix p;
    p.write("system.reg", systemReg("8.0"));
    p.open();
    // This run has to succeed, because it makes the bases that the second check compares with.
    ASSERT_FALSE(ChangeCheck(p.ui(), p.platform(), CheckMode::OnDemand).failure);
    p.write("system.reg", c.systemReg);

    fixtures::FaultyFileSystem faulty(p.fs());
    faulty.failReadsOf("DATE.DAT", FsError(FsStatus::Failed, EIO, "reading", HostPath("DATE.DAT")));
    // Takes the prefix's own clock and programs, so the faulty file system is the one thing that
    // differs from the first check.
    Platform platform{faulty, p.clock(), p.platform().programs};
    const RunResult r = ChangeCheck(p.ui(), platform, CheckMode::OnDemand);
    ASSERT_TRUE(r.failure);
    // Two failures are kept apart: the run's own stays that of the date file, which came first,
    // while the registry's is held in r.registry.
    EXPECT_EQ(r.failure->step, "reading the date file");
    EXPECT_EQ(r.registry.kind, c.kind);
    EXPECT_EQ(r.registry.failure.has_value(), !c.reason.empty());
    if (r.registry.failure) {
        EXPECT_EQ(r.registry.failure->step, "reading the registry file");
        EXPECT_NE(r.registry.failure->path.find("system.reg"), std::string::npos) << r.registry.failure->path;
        // rfind with position 0 can match only at the start, so this tests that the reason begins
        // with the row's text.
        EXPECT_EQ(r.registry.failure->reason.rfind(c.reason, 0), 0u) << r.registry.failure->reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RegistryAfterAFailedStage,
                         ::testing::ValuesIn(std::vector<AfterAFailureCase>{
                             {"fails_too", "REGEDIT4\r\n", RegistryOutcome::Kind::Failed, "not Wine's registry format"},
                             {"changed", systemReg("9.0"), RegistryOutcome::Kind::Changed, ""},
                             {"unchanged", systemReg("8.0"), RegistryOutcome::Kind::Unchanged, ""},
                         }),
                         torumek::fixtures::rowName);

// Hands every call to the host file system it wraps; a test's own file
// system changes only what it looks at.
class ForwardingFileSystem : public FileSystem {
public:
    // Keeps a reference, so the wrapped file system must outlive this object. readWhole and
    // workCopy are not forwarded here: a subclass that leaves them alone gets FileSystem's own
    // definitions, not those of the wrapped object.
    explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}
    Bytes currentDirectory() const override { return inner_.currentDirectory(); }
    std::optional<char> winePrefixDrive() const override { return inner_.winePrefixDrive(); }
    std::vector<Bytes> list(const Bytes& p, FsError* s) override { return inner_.list(p, s); }
    std::vector<ListedFile> listWithTimes(const Bytes& p, FsError* s) override { return inner_.listWithTimes(p, s); }
    bool canOpen(const Bytes& p) override { return inner_.canOpen(p); }
    Result<std::uint64_t> fileLength(const Bytes& p) override { return inner_.fileLength(p); }
    Result<Bytes> modificationText(const Bytes& p) override { return inner_.modificationText(p); }
    Result<void> copy(const Bytes& from, const Bytes& to) override { return inner_.copy(from, to); }
    Result<void> remove(const Bytes& p) override { return inner_.remove(p); }
    std::unique_ptr<LineReader> openRead(const Bytes& p, FsError* s) override { return inner_.openRead(p, s); }
    std::unique_ptr<LineWriter> openWrite(const Bytes& p, FsError* s) override { return inner_.openWrite(p, s); }
    Result<std::string> readBytes(const Bytes& p, std::uint64_t max) override { return inner_.readBytes(p, max); }
    std::optional<HostPath> hostPath(const Bytes& p) override { return inner_.hostPath(p); }
    // A comparison keeps nothing of what it read: no save can be lost after it.
    bool sameBytes(const Bytes& a, const Bytes& b, std::uint64_t max) override { return inner_.sameBytes(a, b, max); }
    bool holdsBytes(const Bytes& p, std::string_view bytes) override { return inner_.holdsBytes(p, bytes); }

protected:
    // Compared byte for byte with the path of a call, so it must be spelled just as the check
    // spells it; another letter case would not match.
    static constexpr const char* kLive = "Z:\\system.reg";
    FileSystem& inner_;
};

// Wine saving system.reg again while the check works on it: after the check
// read it and before it copied it, or after the copy when the copy is all it
// reads. The save must be in the base only if it is in the report.
class SavesAfterTheCopy final : public ForwardingFileSystem {
public:
    SavesAfterTheCopy(FileSystem& inner, std::function<void()> save)
        : ForwardingFileSystem(inner), save_(std::move(save)) {}
    // Places the save at the worst moment. If system.reg was read earlier, the save runs before
    // the copy, so that the copy differs from what was read; otherwise it runs after it.
    // Exchanging save_ for nullptr before the call empties it, so the save happens once and the
    // second condition is false when the first has fired.
    Result<void> copy(const Bytes& from, const Bytes& to) override {
        const bool live = from == kLive && save_;
        if (live && read_) std::exchange(save_, nullptr)();
        // The copy's result is held across the save, so the caller learns how the copy went,
        // whatever the save does.
        FsError status = inner_.copy(from, to).error();
        if (live && save_) std::exchange(save_, nullptr)();
        return status;
    }
    std::unique_ptr<LineReader> openRead(const Bytes& p, FsError* s) override {
        // Once set, the flag stays set; reads of other files do not clear it.
        read_ = read_ || p == kLive;
        return inner_.openRead(p, s);
    }
    Result<std::string> readBytes(const Bytes& p, std::uint64_t max) override {
        read_ = read_ || p == kLive;
        return inner_.readBytes(p, max);
    }

private:
    // Empty once the save has run, after which this class only forwards.
    std::function<void()> save_;
    bool read_ = false;
};

// Counts the reads of system.reg that keep its bytes: for parsing, or to copy.
class CountsRegistryReads final : public ForwardingFileSystem {
public:
    using ForwardingFileSystem::ForwardingFileSystem;
    std::unique_ptr<LineReader> openRead(const Bytes& p, FsError* s) override {
        // The comparison adds 1 for system.reg and 0 for any other path. The call then goes to the
        // wrapped object, so reads it makes within itself are not counted a second time.
        live_ += p == kLive;
        return inner_.openRead(p, s);
    }
    Result<std::string> readBytes(const Bytes& p, std::uint64_t max) override {
        live_ += p == kLive;
        return inner_.readBytes(p, max);
    }
    // Overridden along with workCopy so that these two ways of taking in the file count as well.
    // sameBytes and holdsBytes stay uncounted, which lets a plain comparison with the base pass as
    // no read.
    Result<void> readWhole(const Bytes& p, std::uint64_t max, WholeFile& out) override {
        live_ += p == kLive;
        return inner_.readWhole(p, max, out);
    }
    Result<void> workCopy(const Bytes& from, const Bytes& to, std::uint64_t max, WholeFile& bytes) override {
        live_ += from == kLive;
        return inner_.workCopy(from, to, max, bytes);
    }

    int liveReads() const { return live_; }

private:
    int live_ = 0;
};

// A registry file whose bytes are its base's is found unchanged without
// being read into memory or copied; one byte changed is compared again.
TEST_F(RegistryStageTest, AFileEqualToItsBaseIsNeitherReadWholeNorCopied) {
    p.write("system.reg", systemReg("8.0"));
    p.open();
    check();
    // Put in place after the first check, whose reads are needed to make the base and must not
    // count.
    CountsRegistryReads fs(p.fs());
    Platform platform{fs, p.platform().clock, p.platform().programs};
    const RunResult same = ChangeCheck(p.ui(), platform, CheckMode::OnDemand);
    EXPECT_EQ(fs.liveReads(), 0);
    EXPECT_NE(std::find(same.notes.begin(), same.notes.end(), "registry unchanged"), same.notes.end());
    EXPECT_FALSE(p.storeHas("RSNEW.TMP"));
    // 8.1 is as long as 8.0, so the file's length stays the same and only its bytes can show the
    // change.
    p.write("system.reg", systemReg("8.1"));
    const RunResult changed = ChangeCheck(p.ui(), platform, CheckMode::OnDemand);
    EXPECT_GT(fs.liveReads(), 0);
    EXPECT_EQ(checkFileNames(changed), std::vector<Bytes>{"R261220.CHK"});
}

TEST_F(RegistryStageTest, ASaveDuringTheCheckIsReportedByTheNextOne) {
    p.write("system.reg", systemReg("8.0"));
    p.open();
    check();
    p.write("system.reg", systemReg("9.0"));
    // The live file goes from 9.0 to 10.0 while the check is at work, at the moment the wrapper
    // chooses.
    SavesAfterTheCopy fs(p.fs(), [&] { p.write("system.reg", systemReg("10.0")); });
    Platform platform{fs, p.platform().clock, p.platform().programs};
    ChangeCheck(p.ui(), platform, CheckMode::OnDemand);
    EXPECT_NE(p.readStore("R261220.CHK").find("\"Version\"=\"9.0\""), std::string::npos);
    // The base must hold 9.0, which is what was reported. With 10.0 in it, the next check would
    // see no difference and that save would never be reported.
    EXPECT_EQ(p.readStore("RS261220.REG"), systemReg("9.0"));

    // On the next day the base of 261220 is the earlier one, and the report goes into a file of
    // its own, so 10.0 cannot be mistaken for something left by the first check.
    p.clock().set(LocalDate{2026, 12, 21});
    const RunResult next = check();
    EXPECT_NE(p.readStore("R261221.CHK").find("\"Version\"=\"10.0\""), std::string::npos)
        << ::testing::PrintToString(checkFileNames(next));
}

}  // namespace
}  // namespace torumek
