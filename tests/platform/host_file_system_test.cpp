/*
 * Runs the DOS-path file system against a real temporary folder tree. Each test builds its own
 * TempDrive, puts files there, calls the file system with paths such as
 * C:\WINDOWS\TORUMEK\NEW.LST, and checks the returned status or looks at the host side again for
 * bytes, names, modes, times and inodes. The store helpers (writeStore, readStore, storeHas) work
 * in WINDOWS/TORUMEK, the other helpers take paths from the drive's root. Tables of labelled rows
 * feed the parameterised tests; in the copy and move tables a row also carries a function that
 * alters the drive between set-up and the call under test. Where a test fixes a modification time
 * it does so after writing the file, since a write moves that time.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>

#include "platform/host_file_system.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

using namespace torumek;
using torumek::fixtures::crlf;
using torumek::fixtures::TempDrive;

namespace {

// Takes its argument by value and sorts the copy in byte order, so capitals come before small
// letters (WIN.INI before win.ini.bak). Tests use it on both sides of a comparison, so that the
// order in which the host gives names does not matter.
std::vector<Bytes> sorted(std::vector<Bytes> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Reads lines until next() returns false. A file that cannot be opened gives the same empty vector
// as an empty file, so a test that must tell the two apart has to check the open itself.
std::vector<Bytes> readAll(FileSystem& fs, const Bytes& path) {
    std::vector<Bytes> lines;
    auto r = fs.openRead(path);
    if (!r) return lines;
    Bytes l;
    while (r->next(l)) lines.push_back(l);
    return lines;
}

}  // namespace

// The file is stored as new.lst and asked for in other cases, in the folder part of the path as
// well as in the name. The listing must still give the name as it is on disk, not as the pattern
// spells it.
TEST(HostFileSystem, FindsFilesWithoutRegardToCaseAndListsOnDiskNames) {
    TempDrive d;
    d.writeStore("new.lst", "x\r\n");
    EXPECT_TRUE(d.fs().canOpen("C:\\WINDOWS\\TORUMEK\\NEW.LST"));
    EXPECT_TRUE(d.fs().canOpen("c:\\windows\\torumek\\New.Lst"));
    // Three bytes: the x, the CR and the LF.
    EXPECT_EQ(d.fs().fileLength("C:\\windows\\TORUMEK\\NEW.LST"), 3u);
    EXPECT_EQ(d.fs().list("C:\\WINDOWS\\TORUMEK\\*.LST"), std::vector<Bytes>{"new.lst"});
    // Writing under another case replaces the file instead of adding one.
    ASSERT_EQ(writeLines(d.fs(), "C:\\WINDOWS\\TORUMEK\\NEW.LST", {"y"}), FsStatus::Ok);
    // The pattern takes all ordinary names, so a NEW.LST created beside new.lst would show up here
    // as a second entry.
    EXPECT_EQ(d.fs().list("C:\\WINDOWS\\TORUMEK\\*.*"), std::vector<Bytes>{"new.lst"});
    EXPECT_EQ(d.readStore("new.lst"), "y\r\n");
    // A new file takes the case the caller wrote.
    ASSERT_EQ(writeLines(d.fs(), "C:\\windows\\torumek\\date.dat", {"1"}), FsStatus::Ok);
    EXPECT_TRUE(d.storeHas("date.dat"));
}

// One pattern and the names it must give. The order of `expected` is free, as the test sorts both
// sides.
struct WildcardCase {
    const char* label;
    const char* pattern;
    std::vector<Bytes> expected;
    // WSYS.INI is hidden by Wine's attribute; where the file system takes
    // no such attribute it is an ordinary file that this pattern lists.
    bool listsUnhiddenWsys;
};

// GoogleTest finds this overload by the argument's type and prints the label when a row fails,
// instead of the raw bytes of the struct. The other case types below have one for the same reason.
void PrintTo(const WildcardCase& c, std::ostream* os) { *os << c.label; }

class Wildcards : public ::testing::TestWithParam<WildcardCase> {};

// Every row sees the same folder, so a pattern is tested as much by what it must pass over as by
// what it finds. Three entries fit W*.INI or *.* by name and must still be left out: a directory,
// a dot file and a file with the hidden attribute.
TEST_P(Wildcards, ListOrdinaryFilesOnly) {
    const WildcardCase& c = GetParam();
    TempDrive d;
    for (const char* n : {"WIN.INI", "W261220.INI", "win.ini.bak", "SYSTEM.INI", "L261220.chk", "l261219.CHK",
                          "261220.LST", "NEW.LST", "README", ".hidden.INI"})
        d.writeStore(n, "x");
    // A directory whose name fits W*.INI: its type has to keep it out, since its name would not.
    d.mkdir("WINDOWS/TORUMEK/WDIR.INI");
    d.writeStore("WSYS.INI", "x");
    // Wine's own hidden/system attribute.
    const char hidden[] = "0x2";
    // The length 3 covers the text 0x2 without its NUL. The call fails where the file system takes
    // no user attributes, and WSYS.INI then stays an ordinary file.
    const bool xattrs = ::setxattr(d.host("WINDOWS/TORUMEK/WSYS.INI").c_str(), "user.DOSATTRIB", hidden, 3, 0) == 0;

    // A copy, because the row is const and the name is added for this run alone.
    std::vector<Bytes> expected = c.expected;
    if (!xattrs && c.listsUnhiddenWsys) expected.push_back("WSYS.INI");
    EXPECT_EQ(sorted(d.fs().list(Bytes("C:\\WINDOWS\\TORUMEK\\") + c.pattern)), sorted(expected));
}

// The patterns follow DOS rules, not those of a shell: *.* also takes README, which has no dot,
// while *. takes names without an extension and so gives README alone. W*.INI does not take
// win.ini.bak, as the end of the name must fit too. Both patterns that WSYS.INI fits carry true in
// the last field.
INSTANTIATE_TEST_SUITE_P(HostFileSystem, Wildcards,
                         ::testing::Values(WildcardCase{"W star INI", "W*.INI", {"W261220.INI", "WIN.INI"}, true},
                                           WildcardCase{"S star INI", "S*.INI", {"SYSTEM.INI"}, false},
                                           WildcardCase{
                                               "L star CHK any case", "L*.CHK", {"L261220.chk", "l261219.CHK"}, false},
                                           WildcardCase{"star LST", "*.LST", {"261220.LST", "NEW.LST"}, false},
                                           WildcardCase{"star dot star",
                                                        "*.*",
                                                        {"261220.LST", "L261220.chk", "NEW.LST", "README", "SYSTEM.INI",
                                                         "W261220.INI", "WIN.INI", "l261219.CHK", "win.ini.bak"},
                                                        true},
                                           WildcardCase{"plain name", "README", {"README"}, false},
                                           WildcardCase{"question mark", "?IN.INI", {"WIN.INI"}, false},
                                           WildcardCase{"star dot", "*.", {"README"}, false}),
                         torumek::fixtures::rowLabel<WildcardCase>);

// list() hands back names and no status, so a folder that does not exist looks like an empty one.
TEST(HostFileSystem, AMissingFolderListsNothing) {
    TempDrive d;
    EXPECT_TRUE(d.fs().list("C:\\WINDOWS\\NOPE\\*.*").empty());
}

struct BadPathCase {
    const char* label;
    const char* path;
};

void PrintTo(const BadPathCase& c, std::ostream* os) { *os << c.label; }

class BadPaths : public ::testing::TestWithParam<BadPathCase> {};

// outside.txt lies in the drive's root, where several of these paths would lead if the host were
// left to resolve them. The expected status is BadPath and not NotFound: the path is refused for
// its form, whether or not a file is there. The last check shows that the refused delete touched
// nothing.
TEST_P(BadPaths, NeverResolve) {
    const BadPathCase& c = GetParam();
    TempDrive d;
    d.write("outside.txt", "secret");
    EXPECT_FALSE(d.fs().canOpen(c.path));
    EXPECT_EQ(d.fs().remove(c.path), FsStatus::BadPath);
    EXPECT_FALSE(d.fs().hostPath(c.path));
    EXPECT_EQ(d.read("outside.txt"), "secret");
}

// In the slashes row SYSTEM/../../outside.txt is one component by DOS rules, but the host would
// take each slash as a separator, climb from WINDOWS/SYSTEM to the root and find the file.
// C:/outside.txt would reach it directly. A slash therefore makes a path bad wherever it stands.
INSTANTIATE_TEST_SUITE_P(HostFileSystem, BadPaths,
                         ::testing::Values(BadPathCase{"dot dot", "C:\\WINDOWS\\..\\outside.txt"},
                                           BadPathCase{"dot", "C:\\WINDOWS\\.\\WIN.INI"},
                                           BadPathCase{"empty component", "C:\\WINDOWS\\\\WIN.INI"},
                                           BadPathCase{"slashes", "C:\\WINDOWS\\SYSTEM/../../outside.txt"},
                                           BadPathCase{"no drive", "WINDOWS\\WIN.INI"},
                                           BadPathCase{"unknown drive", "Q:\\WINDOWS\\WIN.INI"},
                                           BadPathCase{"slash after the drive", "C:/outside.txt"}),
                         torumek::fixtures::rowLabel<BadPathCase>);

TEST(HostFileSystem, APathWithANulByteNeverResolves) {
    TempDrive d;
    d.write("outside.txt", "secret");
    // The explicit length keeps what follows the NUL: 14 bytes of path, the NUL and the x make 16.
    // A host call given this as a C string would stop at the NUL and delete the existing
    // outside.txt.
    Bytes withNul("C:\\outside.txt\0x", 16);
    EXPECT_EQ(d.fs().remove(withNul), FsStatus::BadPath);
    EXPECT_EQ(d.read("outside.txt"), "secret");
}

// The host alone would not refuse these: root passes over the mode bits, and deleting a file needs
// write permission on its folder, not on the file. The file system has to look at the read-only
// mark itself and answer ReadOnly.
TEST(HostFileSystem, ReadOnlyFilesRefuseDeleteAndOverwriteEvenForRoot) {
    TempDrive d;
    d.writeStore("DATE.BAK", "old\r\n");
    d.writeStore("SRC.TXT", "new\r\n");
    d.setReadOnly("WINDOWS/TORUMEK/DATE.BAK");
    EXPECT_EQ(d.fs().remove("C:\\WINDOWS\\TORUMEK\\DATE.BAK"), FsStatus::ReadOnly);
    EXPECT_EQ(d.fs().copy("C:\\WINDOWS\\TORUMEK\\SRC.TXT", "C:\\WINDOWS\\TORUMEK\\DATE.BAK"), FsStatus::ReadOnly);
    // Spelled in small letters, so the check must be made on the file found on disk and not on the
    // name as given.
    EXPECT_EQ(writeLines(d.fs(), "C:\\WINDOWS\\TORUMEK\\date.bak", {"x"}), FsStatus::ReadOnly);
    EXPECT_EQ(d.readStore("DATE.BAK"), "old\r\n");
    // Still readable and copyable from.
    EXPECT_EQ(d.fs().copy("C:\\WINDOWS\\TORUMEK\\DATE.BAK", "C:\\WINDOWS\\TORUMEK\\DATE.DAT"), FsStatus::Ok);
    EXPECT_EQ(d.readStore("DATE.DAT"), "old\r\n");
}

// The opens as values give what the out-parameter gives: the reader or
// writer, or the same class, errno and path.
TEST(HostFileSystem, OpensAsValuesKeepTheOutParametersReason) {
    TempDrive d;
    d.writeStore("DATE.BAK", "old\r\n");
    d.setReadOnly("WINDOWS/TORUMEK/DATE.BAK");
    const Bytes readOnly = "C:\\WINDOWS\\TORUMEK\\DATE.BAK";
    const Bytes missing = "C:\\WINDOWS\\NONE\\X.INI";
    // Two different failures, a read-only target and a folder that is not there, so that a fixed
    // status could not satisfy both rounds.
    for (const Bytes& path : {readOnly, missing}) {
        SCOPED_TRACE(path);
        FsError written = FsStatus::Ok;
        ASSERT_EQ(d.fs().openWrite(path, &written), nullptr);
        const auto writer = d.fs().writer(path);
        ASSERT_FALSE(writer);
        EXPECT_EQ(writer.status(), written.status);
        EXPECT_EQ(writer.error().error, written.error);
        EXPECT_EQ(writer.error().hostPath.str(), written.hostPath.str());
        EXPECT_EQ(d.fs().rewriter(path).status(), written.status);
    }
    FsError read = FsStatus::Ok;
    ASSERT_EQ(d.fs().openRead(missing, &read), nullptr);
    EXPECT_EQ(d.fs().reader(missing).status(), FsStatus::NotFound);
    EXPECT_EQ(d.fs().reader(missing).error().error, read.error);

    // The file that refused a writer above still gives a reader, as read-only bars writing and not
    // reading.
    auto reader = d.fs().reader(readOnly);
    ASSERT_TRUE(reader);
    Bytes line;
    ASSERT_TRUE((*reader)->next(line));
    EXPECT_EQ(line, "old");
    // An implementation that gave neither a writer nor a reason still failed.
    EXPECT_EQ(openedOrWhy(std::unique_ptr<LineWriter>(), FsStatus::Ok).status(), FsStatus::Failed);
}

// The old target is longer than the source (18 bytes against 11), so a copy that wrote over it
// without cutting it short would leave a tail. It is addressed as autoexec.bat but checked as
// AUTOEXEC.BAT: the name on disk survives the replacement.
TEST(HostFileSystem, CopyReplacesTargetAndKeepsModificationTime) {
    TempDrive d;
    d.write("AUTOEXEC.BAT", "@ECHO OFF\r\n");
    d.setMtime("AUTOEXEC.BAT", 800000000);
    d.writeStore("AUTOEXEC.BAT", "older and longer\r\n");
    ASSERT_EQ(d.fs().copy("C:\\AUTOEXEC.BAT", "C:\\WINDOWS\\TORUMEK\\autoexec.bat"), FsStatus::Ok);
    EXPECT_EQ(d.readStore("AUTOEXEC.BAT"), "@ECHO OFF\r\n");
    EXPECT_EQ(d.mtime("WINDOWS/TORUMEK/AUTOEXEC.BAT"), 800000000);
    const Result<Bytes> copyTime = d.fs().modificationText("C:\\WINDOWS\\TORUMEK\\AUTOEXEC.BAT");
    ASSERT_TRUE(copyTime);
    EXPECT_EQ(d.fs().modificationText("C:\\AUTOEXEC.BAT"), *copyTime);
    // A missing source must be noticed without leaving an empty target behind.
    EXPECT_EQ(d.fs().copy("C:\\MISSING.BAT", "C:\\WINDOWS\\TORUMEK\\X.BAT"), FsStatus::NotFound);
    EXPECT_FALSE(d.storeHas("X.BAT"));
}

// The time goes in through mktime and so as local time, and the expected text repeats the same
// clock time: the text is local time too, whatever zone the test runs in.
TEST(HostFileSystem, ModificationTextHasOneFixedForm) {
    TempDrive d;
    d.write("WINDOWS/WIN.INI", "x");
    std::tm t{};
    // tm counts years from 1900 and months from 0, so 93 and 2 mean March 1993.
    t.tm_year = 93;
    t.tm_mon = 2;
    t.tm_mday = 10;
    t.tm_hour = 3;
    t.tm_min = 1;
    t.tm_sec = 0;
    // A negative value lets mktime work out whether daylight saving time applies on that day.
    t.tm_isdst = -1;
    d.setMtime("WINDOWS/WIN.INI", std::mktime(&t));
    EXPECT_EQ(d.fs().modificationText("C:\\windows\\win.ini"), Bytes("1993/03/10 03:01:00"));
    EXPECT_FALSE(d.fs().modificationText("C:\\WINDOWS\\SYSTEM"));  // a directory is no file
}

// A length or time that cannot be had says why, as a whole read does: a
// FIFO or a folder is no missing file.
struct LookCase {
    const char* label;
    const char* dosPath;
    FsStatus status;
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.label; }

class HostFileSystemLook : public ::testing::TestWithParam<LookCase> {};

// Asks the three look-ups the same question, so that they cannot drift apart in the reason they
// give. The FIFO has no writer: a plain blocking open for reading would wait for one and hang the
// test instead of giving NotRegular.
TEST_P(HostFileSystemLook, GivesTheReason) {
    const LookCase& c = GetParam();
    TempDrive d;
    d.write("WINDOWS/WIN.INI", "[windows]\r\n");
    ASSERT_EQ(::mkfifo(d.host("WINDOWS/PIPE.INI").c_str(), 0644), 0);
    EXPECT_EQ(d.fs().fileLength(c.dosPath).status(), c.status);
    EXPECT_EQ(d.fs().modificationText(c.dosPath).status(), c.status);
    EXPECT_EQ(d.fs().readBytes(c.dosPath, 1024).status(), c.status);
}

// A path below a file is NotFound, just like a missing name: WIN.INI exists but is no folder, so
// nothing can exist under it.
INSTANTIATE_TEST_SUITE_P(Looks, HostFileSystemLook,
                         ::testing::Values(LookCase{"regular file", "C:\\WINDOWS\\WIN.INI", FsStatus::Ok},
                                           LookCase{"missing", "C:\\WINDOWS\\NONE.INI", FsStatus::NotFound},
                                           LookCase{"below a file", "C:\\WINDOWS\\WIN.INI\\X", FsStatus::NotFound},
                                           LookCase{"fifo", "C:\\WINDOWS\\PIPE.INI", FsStatus::NotRegular},
                                           LookCase{"folder", "C:\\WINDOWS\\SYSTEM", FsStatus::NotRegular}),
                         fixtures::rowLabel<LookCase>);

// The bytes of a file and the lines the reader must make of them. Both are counted strings, so a
// row can hold a NUL.
struct LineEndCase {
    const char* label;
    std::string bytes;
    std::vector<Bytes> lines;
};

void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.label; }

class LineReading : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineReading, TakesEitherEndAndAnOpenLastLine) {
    const LineEndCase& c = GetParam();
    TempDrive d;
    d.writeStore("T.TXT", c.bytes);
    EXPECT_EQ(readAll(d.fs(), "C:\\WINDOWS\\TORUMEK\\T.TXT"), c.lines);
}

// The last line counts even without an end, but an end at the close of the file starts no further
// empty line: a, LF, b, LF gives two lines, not three. A CR is dropped only as part of CR LF, so x
// CR y stays one line with its CR. The NUL row gives lengths (5 bytes in, 3 out) because a plain
// literal would be cut at the NUL.
INSTANTIATE_TEST_SUITE_P(
    HostFileSystem, LineReading,
    ::testing::Values(LineEndCase{"empty file", "", {}}, LineEndCase{"one empty line", "\r\n", {""}},
                      LineEndCase{"open last line", "a\r\nb", {"a", "b"}}, LineEndCase{"LF ends", "a\nb\n", {"a", "b"}},
                      LineEndCase{"empty line between", "a\r\n\r\nb\r\n", {"a", "", "b"}},
                      LineEndCase{"lone CR inside", "x\ry\r\n", {"x\ry"}},
                      LineEndCase{"NUL inside", std::string("n\0l\r\n", 5), {std::string("n\0l", 3)}}),
    torumek::fixtures::rowLabel<LineEndCase>);

// The middle line is 1 << 20 = 1,048,576 bytes long, so it has to be put together from several
// reads if the buffer is smaller.
TEST(HostFileSystem, LinesLongerThanTheBufferAndSeekBack) {
    TempDrive d;
    std::string big(1 << 20, 'x');
    d.writeStore("BIG.INI", "first\r\n" + big + "\r\nlast");
    auto r = d.fs().openRead("C:\\WINDOWS\\TORUMEK\\BIG.INI");
    ASSERT_TRUE(r);
    Bytes l;
    ASSERT_TRUE(r->next(l));
    // Taken after the first line, so the mark is the start of the long one.
    auto mark = r->tell();
    ASSERT_TRUE(r->next(l));
    EXPECT_EQ(l, big);
    ASSERT_TRUE(r->next(l));
    EXPECT_EQ(l, "last");
    EXPECT_FALSE(r->next(l));
    // The reader has just reached the end of the file. Seeking back must lift that state as well
    // as move the position, or the next read would give nothing.
    ASSERT_TRUE(r->seek(mark));
    ASSERT_TRUE(r->next(l));
    EXPECT_EQ(l.size(), big.size());
    // next() returned false at the end of the file above; failed() confirms that this was the end
    // and not a read error.
    EXPECT_FALSE(r->failed());
}

// The writer goes out of scope without commit(), and the old bytes must still be there: what is
// written reaches the real name only through commit(). The listing then shows that no other
// ordinary file is left in the folder.
TEST(HostFileSystem, UnfinishedWriteLeavesTheOldFileWhole) {
    TempDrive d;
    d.writeStore("DATE.DAT", crlf({"261201", "261201"}));
    {
        auto w = d.fs().openWrite("C:\\WINDOWS\\TORUMEK\\DATE.DAT");
        ASSERT_TRUE(w);
        w->writeLine("half");
        // Gone without commit: as a failure half-way would leave it.
    }
    EXPECT_EQ(d.readStore("DATE.DAT"), crlf({"261201", "261201"}));
    EXPECT_EQ(d.fs().list("C:\\WINDOWS\\TORUMEK\\*.*"), std::vector<Bytes>{"DATE.DAT"});
}

// First a plain file stands where the store folder should be, then nothing does. Each operation
// has to fail or list nothing, the file in the folder's place must keep its bytes, and a write
// must not create the missing folder on its own.
TEST(HostFileSystem, StoreThatIsAFileOrMissingFailsCleanly) {
    TempDrive d;
    d.remove("WINDOWS/TORUMEK");
    d.write("WINDOWS/TORUMEK", "not a directory");
    FsError s = FsStatus::Ok;
    EXPECT_FALSE(d.fs().openWrite("C:\\WINDOWS\\TORUMEK\\DATE.DAT", &s));
    EXPECT_NE(s, FsStatus::Ok);
    d.write("WINDOWS/WIN.INI", "[windows]\r\n");
    EXPECT_EQ(d.fs().copy("C:\\WINDOWS\\WIN.INI", "C:\\WINDOWS\\TORUMEK\\WIN.INI"), FsStatus::NotFound);
    EXPECT_TRUE(d.fs().list("C:\\WINDOWS\\TORUMEK\\*.*").empty());
    EXPECT_EQ(d.read("WINDOWS/TORUMEK"), "not a directory");
    d.remove("WINDOWS/TORUMEK");
    EXPECT_EQ(writeLines(d.fs(), "C:\\WINDOWS\\TORUMEK\\DATE.DAT", {"x"}), FsStatus::NotFound);
    EXPECT_FALSE(d.exists("WINDOWS/TORUMEK"));
}

// Looks up each of 3000 names twice, as listed and in small letters, with the folder also spelled
// in another case, so that a match by case-folding is needed every time.
TEST(HostFileSystem, LargeDirectoryLooksUpEveryNameAnyCase) {
    TempDrive d;
    for (int i = 0; i < 3000; ++i) d.write("WINDOWS/SYSTEM/F" + std::to_string(i) + ".DLL", "");
    auto names = d.fs().list("C:\\WINDOWS\\SYSTEM\\*.*");
    ASSERT_EQ(names.size(), 3000u);
    for (const auto& n : names) {
        ASSERT_TRUE(d.fs().modificationText("C:\\windows\\system\\" + n)) << n;
        Bytes lower = n;
        // The names are plain ASCII, so changing byte by byte is enough: F12.DLL becomes f12.dll.
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        ASSERT_TRUE(d.fs().fileLength("C:\\windows\\system\\" + lower)) << lower;
    }
}

// The times that come with a listing must be the ones a look-up of each file gives, so a caller
// may use either. The dot file and the folder are left out here as in list().
TEST(HostFileSystem, ListingWithTimesAgreesWithTheLookups) {
    TempDrive d;
    d.write("WINDOWS/SYSTEM/A.DLL", "a");
    d.write("WINDOWS/SYSTEM/b.drv", "b");
    d.write("WINDOWS/SYSTEM/.hidden", "h");
    d.mkdir("WINDOWS/SYSTEM/SUB");
    d.setMtime("WINDOWS/SYSTEM/A.DLL", 700000000);
    auto files = d.fs().listWithTimes("C:\\windows\\system\\*.*");
    ASSERT_EQ(files.size(), 2u);
    std::vector<Bytes> names;
    for (const auto& f : files) {
        names.push_back(f.name);
        EXPECT_EQ(d.fs().modificationText("C:\\WINDOWS\\SYSTEM\\" + f.name), f.modified) << f.name;
    }
    EXPECT_EQ(sorted(names), (std::vector<Bytes>{"A.DLL", "b.drv"}));
    EXPECT_EQ(d.fs().list("C:\\windows\\system\\*.*").size(), 2u);
}

// Needs a host that keeps a.txt and A.TXT apart. A name that exists exactly as spelled must be
// taken before any match that ignores case.
TEST(HostFileSystem, ExactNameWinsOverAnotherCase) {
    TempDrive d;
    d.writeStore("a.txt", "lower");
    d.writeStore("A.TXT", "upper");
    // A lookup in a third case makes the directory's listing known.
    EXPECT_TRUE(d.fs().canOpen("C:\\WINDOWS\\TORUMEK\\A.txt"));
    // The second round asks again after both names were looked up, so an answer remembered for one
    // spelling must not be given for the other.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(d.fs().readBytes("C:\\WINDOWS\\TORUMEK\\a.txt", 100), std::string("lower"));
        EXPECT_EQ(d.fs().readBytes("C:\\WINDOWS\\TORUMEK\\A.TXT", 100), std::string("upper"));
    }
}

// A copy is never more readable than its source (a root-only file behind a
// link must not land world-readable in the store), yet stays ours to read
// and replace.
struct CopyModeCase {
    const char* label;
    mode_t source;
    mode_t copy;
};

void PrintTo(const CopyModeCase& c, std::ostream* os) { *os << c.label; }

class CopyMode : public ::testing::TestWithParam<CopyModeCase> {};

TEST_P(CopyMode, KeepsTheSourcesYetStaysOursToReplace) {
    const CopyModeCase& c = GetParam();
    TempDrive d;
    d.write("secret.dat", "root only\r\n");
    ::chmod(d.host("secret.dat").c_str(), c.source);
    // The source is reached through a link. The mode that counts is that of the file behind it,
    // not the link's own, which on Linux is open to everyone.
    ASSERT_EQ(::symlink(d.host("secret.dat").c_str(), d.host("AUTOEXEC.BAT").c_str()), 0);
    d.writeStore("AUTOEXEC.BAT", "before\r\n");
    ::chmod(d.host("WINDOWS/TORUMEK/AUTOEXEC.BAT").c_str(), 0666);
    ASSERT_EQ(d.fs().copy("C:\\AUTOEXEC.BAT", "C:\\WINDOWS\\TORUMEK\\AUTOEXEC.BAT"), FsStatus::Ok);
    struct stat st {};
    ASSERT_EQ(::stat(d.host("WINDOWS/TORUMEK/AUTOEXEC.BAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.copy);
    EXPECT_EQ(d.readStore("AUTOEXEC.BAT"), "root only\r\n");
}

// The read-only row is the one where the modes differ: 0400 gains the owner's write bit and
// becomes 0600, so the copy can be replaced later. Nothing is added for group or others in any
// row. The target had 0666 before, which must not survive.
INSTANTIATE_TEST_SUITE_P(HostFileSystem, CopyMode,
                         ::testing::Values(CopyModeCase{"owner only", 0600, 0600},
                                           CopyModeCase{"group readable", 0640, 0640},
                                           CopyModeCase{"world readable", 0644, 0644},
                                           CopyModeCase{"read only", 0400, 0600},
                                           CopyModeCase{"executable", 0755, 0755}),
                         torumek::fixtures::rowLabel<CopyModeCase>);

// A rewrite keeps the mode of the file it replaces.
TEST(HostFileSystem, RewritesKeepTheReplacedFilesMode) {
    TempDrive d;
    d.writeStore("DATE.DAT", "old\r\n");
    ::chmod(d.host("WINDOWS/TORUMEK/DATE.DAT").c_str(), 0640);
    ASSERT_EQ(writeLines(d.fs(), "C:\\WINDOWS\\TORUMEK\\DATE.DAT", {"new"}), FsStatus::Ok);
    ASSERT_EQ(writeLines(d.fs(), "C:\\WINDOWS\\TORUMEK\\NEW.LST", {"new"}), FsStatus::Ok);
    struct stat st {};
    ASSERT_EQ(::stat(d.host("WINDOWS/TORUMEK/DATE.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // umask() can be read only by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the new file must have 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_EQ(::stat(d.host("WINDOWS/TORUMEK/NEW.LST").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// A copy onto a target that already holds the source's bytes, time and mode
// leaves it as it is (same inode, same change time); any difference, even
// one the length and time do not show, makes a fresh copy.
struct SameContentCase {
    const char* label;
    // Runs between the first copy and the second and changes the target, or leaves it alone;
    // `kept` says whether the second copy must then leave the same inode in place.
    void (*prepare)(TempDrive& d);
    bool kept;
};

void PrintTo(const SameContentCase& c, std::ostream* os) { *os << c.label; }

class CopyOntoItself : public ::testing::TestWithParam<SameContentCase> {};

// Shared by the copy and move tests, so that a time carried over can be told from the time of the
// test run.
constexpr std::time_t kSourceTime = 1793000000;

TEST_P(CopyOntoItself, LeavesAWholeCopyAsItIs) {
    const SameContentCase& c = GetParam();
    TempDrive d;
    // Long enough that a difference at the very end lies far beyond the first block read.
    const std::string text = "[windows]\r\nload=\r\n" + std::string(600000, 'x') + "\r\n";
    d.write("WINDOWS/WIN.INI", text);
    ::chmod(d.host("WINDOWS/WIN.INI").c_str(), 0644);
    d.setMtime("WINDOWS/WIN.INI", kSourceTime);
    ASSERT_EQ(d.fs().copy("C:\\WINDOWS\\WIN.INI", "C:\\WINDOWS\\TORUMEK\\WIN.INI"), FsStatus::Ok);
    c.prepare(d);
    struct stat before {};
    // lstat, so that a link in the target's place is seen as the link itself and not as the file
    // it points to.
    ASSERT_EQ(::lstat(d.host("WINDOWS/TORUMEK/WIN.INI").c_str(), &before), 0);

    ASSERT_EQ(d.fs().copy("C:\\WINDOWS\\WIN.INI", "C:\\WINDOWS\\TORUMEK\\WIN.INI"), FsStatus::Ok);
    struct stat after {};
    ASSERT_EQ(::lstat(d.host("WINDOWS/TORUMEK/WIN.INI").c_str(), &after), 0);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, some 600,000 bytes
    // each, on a failure.
    EXPECT_TRUE(d.readStore("WIN.INI") == text);
    EXPECT_TRUE(S_ISREG(after.st_mode));
    EXPECT_EQ(after.st_mode & 0777, 0644u);
    EXPECT_EQ(after.st_mtim.tv_sec, kSourceTime);
    EXPECT_EQ(after.st_ino == before.st_ino, c.kept);
    if (c.kept) {
        // The kernel moves the change time on a chmod or a time change even when the values stay
        // the same, so an equal ctime shows that the kept file was not touched at all.
        EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
        EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    }
}

INSTANTIATE_TEST_SUITE_P(
    HostFileSystem, CopyOntoItself,
    ::testing::Values(SameContentCase{"same bytes time and mode", [](TempDrive&) {}, true},
                      SameContentCase{"one byte differs at the end, same length and time",
                                      [](TempDrive& d) {
                                          std::string changed = d.readStore("WIN.INI");
                                          // The text ends in CR LF, so size - 3 is the last x
                                          // before them. Length stays the same, and mode and time
                                          // are put back below, which leaves this byte as the one
                                          // difference.
                                          changed[changed.size() - 3] = 'y';
                                          d.writeStore("WIN.INI", changed);
                                          ::chmod(d.host("WINDOWS/TORUMEK/WIN.INI").c_str(), 0644);
                                          d.setMtime("WINDOWS/TORUMEK/WIN.INI", kSourceTime);
                                      },
                                      false},
                      SameContentCase{"other time",
                                      [](TempDrive& d) { d.setMtime("WINDOWS/TORUMEK/WIN.INI", kSourceTime + 1); },
                                      false},
                      SameContentCase{"other mode",
                                      [](TempDrive& d) { ::chmod(d.host("WINDOWS/TORUMEK/WIN.INI").c_str(), 0600); },
                                      false},
                      SameContentCase{"a link to an equal file",
                                      [](TempDrive& d) {
                                          // The whole copy moves away and a link takes its name.
                                          // Read through the link, bytes, time and mode all agree,
                                          // yet the store must end up with a file of its own.
                                          const std::string copy = d.host("WINDOWS/TORUMEK/WIN.INI");
                                          ASSERT_EQ(::rename(copy.c_str(), d.host("EQUAL.INI").c_str()), 0);
                                          ASSERT_EQ(::symlink(d.host("EQUAL.INI").c_str(), copy.c_str()), 0);
                                      },
                                      false}),
    torumek::fixtures::rowLabel<SameContentCase>);

// A move ends as a copy and a removal would: the target with the source's
// bytes, time and mode, the source gone. Only a file of ours with one name
// is renamed; anything else is copied, and a target that copy() refuses is
// refused.
struct MoveCase {
    const char* label;
    void (*prepare)(TempDrive& d);
    FsStatus status;
    bool renamed;  // the target is the source's inode
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.label; }

class Move : public ::testing::TestWithParam<MoveCase> {};

// Bytes, time and mode are checked the same way whether the move was a rename or a copy; the inode
// tells the two apart.
TEST_P(Move, EndsAsACopyAndARemoval) {
    const MoveCase& c = GetParam();
    TempDrive d;
    const std::string text = "WINE REGISTRY Version 2\n" + std::string(200000, 'r') + "\n";
    d.writeStore("RSNEW.TMP", text);
    ::chmod(d.host("WINDOWS/TORUMEK/RSNEW.TMP").c_str(), 0640);
    d.setMtime("WINDOWS/TORUMEK/RSNEW.TMP", kSourceTime);
    d.writeStore("RS261220.REG", "WINE REGISTRY Version 2\nolder\n");
    c.prepare(d);
    // stat follows a link, so in the link row this is the inode of the file behind it, and the
    // target must not turn out to be that file.
    struct stat source {};
    ASSERT_EQ(::stat(d.host("WINDOWS/TORUMEK/RSNEW.TMP").c_str(), &source), 0);

    EXPECT_EQ(d.fs().move("C:\\WINDOWS\\TORUMEK\\RSNEW.TMP", "C:\\WINDOWS\\TORUMEK\\RS261220.REG"), c.status);
    struct stat after {};
    ASSERT_EQ(::lstat(d.host("WINDOWS/TORUMEK/RS261220.REG").c_str(), &after), 0);
    EXPECT_TRUE(S_ISREG(after.st_mode));
    // A refused move must leave both sides as they were, the source included, since removing it
    // would lose its only data.
    if (c.status != FsStatus::Ok) {
        EXPECT_EQ(d.readStore("RS261220.REG"), "WINE REGISTRY Version 2\nolder\n");
        EXPECT_TRUE(d.readStore("RSNEW.TMP") == text);
        return;
    }
    EXPECT_TRUE(d.readStore("RS261220.REG") == text);
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    EXPECT_EQ(after.st_mtim.tv_sec, kSourceTime);
    EXPECT_EQ(after.st_ino == source.st_ino, c.renamed);
    struct stat gone {};
    // lstat again: a link left under the source's name counts as still there, even if it points
    // nowhere.
    EXPECT_NE(::lstat(d.host("WINDOWS/TORUMEK/RSNEW.TMP").c_str(), &gone), 0);
}

INSTANTIATE_TEST_SUITE_P(
    HostFileSystem, Move,
    ::testing::Values(
        MoveCase{"a file of ours with one name", [](TempDrive&) {}, FsStatus::Ok, true},
        MoveCase{"a source with a second name",
                 [](TempDrive& d) {
                     // With a second name, a rename would make the target share its data with
                     // OTHER.REG. A copy gives it an inode of its own.
                     ASSERT_EQ(::link(d.host("WINDOWS/TORUMEK/RSNEW.TMP").c_str(), d.host("OTHER.REG").c_str()), 0);
                 },
                 FsStatus::Ok, false},
        MoveCase{"a source that is a link",
                 [](TempDrive& d) {
                     // Renaming the link itself would put a link in the target's place, which the
                     // S_ISREG check in the test would catch.
                     const std::string copy = d.host("WINDOWS/TORUMEK/RSNEW.TMP");
                     ASSERT_EQ(::rename(copy.c_str(), d.host("ELSEWHERE.REG").c_str()), 0);
                     ASSERT_EQ(::symlink(d.host("ELSEWHERE.REG").c_str(), copy.c_str()), 0);
                 },
                 FsStatus::Ok, false},
        MoveCase{"a read-only target", [](TempDrive& d) { d.setReadOnly("WINDOWS/TORUMEK/RS261220.REG"); },
                 FsStatus::ReadOnly, false}),
    torumek::fixtures::rowLabel<MoveCase>);

namespace {

// A file with a second name gets data of its own, as it was in all else:
// bytes, time, mode; the other name keeps the file it names. A file of one
// name is left as it is.
struct UnshareCase {
    const char* label;
    bool secondName;
    bool readOnly;
};

class Unshare : public ::testing::TestWithParam<UnshareCase> {};

// A failed stat is reported without ending the test, and the caller then gets a zeroed struct.
struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

TEST_P(Unshare, PartsASharedFileOnly) {
    const UnshareCase& c = GetParam();
    TempDrive d;
    d.writeStore("WIN.INI", "[windows]\r\nload=\r\n");
    d.setMtime("WINDOWS/TORUMEK/WIN.INI", 800000000);
    if (c.secondName) {
        // Gives WIN.INI's inode the second name W261220.INI; the link count below proves that it
        // was shared and not copied.
        ASSERT_EQ(d.fs().copySharing("C:\\WINDOWS\\TORUMEK\\WIN.INI", "C:\\WINDOWS\\TORUMEK\\W261220.INI",
                                     "C:\\WINDOWS\\TORUMEK\\WIN.INI"),
                  FsStatus::Ok);
    }
    // Comes after the sharing. The mode belongs to the inode, so both names become read-only, and
    // unshare() must part them all the same and keep the mode.
    if (c.readOnly) d.setReadOnly("WINDOWS/TORUMEK/WIN.INI");
    const struct stat before = statOf(d.host("WINDOWS/TORUMEK/WIN.INI"));
    ASSERT_EQ(before.st_nlink, c.secondName ? 2u : 1u);

    EXPECT_EQ(d.fs().unshare("C:\\windows\\torumek\\win.ini"), FsStatus::Ok);
    const struct stat after = statOf(d.host("WINDOWS/TORUMEK/WIN.INI"));
    // A new inode when there were two names, the same one when there was a single name and nothing
    // to part.
    EXPECT_EQ(after.st_ino != before.st_ino, c.secondName);
    EXPECT_EQ(after.st_nlink, 1u);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_mtim.tv_sec, 800000000);
    EXPECT_EQ(d.readStore("WIN.INI"), "[windows]\r\nload=\r\n");
    if (c.secondName) {
        const struct stat other = statOf(d.host("WINDOWS/TORUMEK/W261220.INI"));
        // The old inode stays with the other name, and its link count falls from 2 to 1 because
        // WIN.INI has moved to data of its own.
        EXPECT_EQ(other.st_ino, before.st_ino);
        EXPECT_EQ(other.st_nlink, 1u);
        EXPECT_EQ(d.readStore("W261220.INI"), "[windows]\r\nload=\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(HostFileSystem, Unshare,
                         ::testing::Values(UnshareCase{"one name", false, false}, UnshareCase{"two names", true, false},
                                           UnshareCase{"two names read only", true, true}),
                         torumek::fixtures::rowLabel<UnshareCase>);

// A missing file and a folder give different reasons, NotFound and NotRegular, instead of the Ok
// that a file with one name gets.
TEST(HostFileSystem, UnshareSaysWhyAFileIsNotThere) {
    TempDrive d;
    EXPECT_EQ(d.fs().unshare("C:\\WINDOWS\\TORUMEK\\GONE.INI"), FsStatus::NotFound);
    d.mkdir("WINDOWS/TORUMEK/DIR.INI");
    EXPECT_EQ(d.fs().unshare("C:\\WINDOWS\\TORUMEK\\DIR.INI"), FsStatus::NotRegular);
}

}  // namespace
