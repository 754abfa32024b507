// --json with names and data an installer (or a hostile user) picks: every document stays one strict UTF-8
// JSON document that jq and the schema take, every name comes back byte for byte from it, and two names
// never read the same. And a document for every exit, with what a script needs to tell what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cli/json_report_fixture.h"
#include "cli/program_run.h"
#include "support/temp_drive.h"
#include "support/temp_prefix.h"

namespace torumek {
namespace {

using fixtures::hexOf;
using fixtures::ProgramRun;
using fixtures::runTorumek;
using fixtures::TempDrive;
using fixtures::TempPrefix;

class JsonNames : public fixtures::JsonReportFixture {};

// None of these names holds a slash or a NUL, since each has to be one file name and, in the trace
// test, one program argument. Keep that when adding a row.
struct HostileName {
    const char* what;
    // Kept as raw bytes, because many rows are not valid UTF-8 and can only be compared as the hex
    // that hexOf makes of them.
    std::string bytes;
};

// The table is built once, and its order matters: the trace test passes the names as arguments in
// this order and expects them back in it. Several rows are pairs that a careless escape would
// merge, such as the single byte 01 and the four characters \x01. The long name has 254 bytes,
// just within the 255 that common Linux file systems allow.
const std::vector<HostileName>& hostileNames() {
    static const std::vector<HostileName> kNames{
        {"a surrogate in UTF-8 form", "A\xED\xA0\x80.EXE"},
        {"an overlong form", "B\xE0\x80\x80.EXE"},
        {"a code point above U+10FFFF", "C\xF4\x90\x80\x80.EXE"},
        {"a lone FF", "A\xFF.EXE"},
        {"a lone FE", "A\xFE.EXE"},
        {"CP932", "\x82\xA0.EXE"},
        {"CP932 whose second byte is a backslash", "\x95\x5C.TXT"},
        {"a CP932 code another code reads the same as", "\xED\x40.DLL"},
        {"a control character", "C\x01.EXE"},
        {"the control character's escape spelled out", "C\\x01.EXE"},
        {"a line feed", "NL\nX.EXE"},
        {"a backslash and n", "NL\\nX.EXE"},
        {"a tab", "T\tX.EXE"},
        {"a quote", "Q\"X.EXE"},
        {"a JSON escape spelled out", "U\\u0000.EXE"},
        {"C1 NEL", "\xC2\x85NEL.EXE"},
        {"U+2028", "\xE2\x80\xA8LS.EXE"},
        {"UTF-8 text", "caf\xC3\xA9.EXE"},
        {"a long name", std::string(250, 'L') + ".EXE"},
        {"a long name of bytes no text holds", std::string(200, '\xFF') + "\xED\xA0\x80.EXE"},
    };
    return kNames;
}

// Every name of the table among the report's file paths, each path once.
void expectEveryNameBack(const std::vector<std::string>& paths, const std::string& folder) {
    // The paths arrive as hex, so two names count as equal only when all their bytes are. The set
    // drops repeats, so a smaller set means that one path came twice.
    const std::set<std::string> distinct(paths.begin(), paths.end());
    EXPECT_EQ(distinct.size(), paths.size()) << "two files read the same";
    // The folder is joined to the name with nothing between, so it must end in a slash. Paths
    // outside the table are let through; only a missing name fails here.
    for (const HostileName& name : hostileNames())
        EXPECT_EQ(distinct.count(hexOf(folder + name.bytes)), 1u) << name.what;
}

TEST_F(JsonNames, FileNamesComeBackFromTheCheck) {
    TempDrive drive;
    drive.write("WINDOWS/WIN.INI", "[windows]\r\nload=\r\n");
    drive.write("WINDOWS/SYSTEM.INI", "[boot]\r\n");
    // This run makes the bases and must exit with 0. The files are written after it so that the
    // second run sees them as added and exits with 1.
    ASSERT_EQ(runTorumek({"--root", drive.root(), "--check", "--json"}, env()).status, 0);
    for (const HostileName& name : hostileNames()) drive.write("WINDOWS/SYSTEM/" + name.bytes, "x");
    const ProgramRun r = runTorumek({"--root", drive.root(), "--check", "--json"}, env());
    ASSERT_EQ(r.status, 1) << r.err;
    // Keeping the report also queues it for the validator in TearDown, which runs only if the test
    // has not failed by then.
    const std::string report = keep("check", r);
    expectEveryNameBack(fields(report, "files[].path"), drive.host("WINDOWS/SYSTEM/"));
}

// After sh -c SCRIPT the next argument becomes $0, here the folder, and the names become $1
// onwards. A for loop without a list walks those, and the empty command with a redirection creates
// one empty file per name.
TEST_F(JsonNames, FileNamesAndArgumentsComeBackFromTheTrace) {
    TempDrive drive;
    const std::string folder = drive.host("WINDOWS/SYSTEM/");
    // The names reach COMMAND as its arguments, and come back in the document's argv too.
    std::vector<std::string> args{
        "--root", drive.root(), "--trace", "--json", "--", "sh", "-c", "for n; do : > \"$0/$n\"; done", folder};
    for (const HostileName& name : hostileNames()) args.push_back(name.bytes);
    const ProgramRun r = runTorumek(args, env());
    ASSERT_EQ(r.status, 1) << r.err;
    const std::string report = keep("trace", r);
    expectEveryNameBack(fields(report, "files[].path"), folder);
    // The expected list starts at sh: the program's own options and the -- before COMMAND are not
    // part of command.argv. Comparing whole vectors checks order and number too.
    std::vector<std::string> argv{hexOf("sh"), hexOf("-c"), hexOf("for n; do : > \"$0/$n\"; done"), hexOf(folder)};
    for (const HostileName& name : hostileNames()) argv.push_back(hexOf(name.bytes));
    EXPECT_EQ(fields(report, "command.argv[]"), argv);
}

TEST_F(JsonNames, IniLinesComeBackAsTheirCp932Bytes) {
    TempDrive drive;
    drive.write("WINDOWS/WIN.INI", "[windows]\r\nload=\r\n");
    drive.write("WINDOWS/SYSTEM.INI", "[boot]\r\n");
    ASSERT_EQ(runTorumek({"--root", drive.root(), "--check", "--json"}, env()).status, 0);
    // CP932 with no character, one another code reads the same as, plain CP932, a control character and
    // escapes spelled out: the text where it is exact, its bytes beside it where it is not.
    const std::vector<std::pair<std::string, std::string>> lines{
        {"a=\x85\x40", hexOf("a=\x85\x40")},
        {"b=\xED\x40", hexOf("b=\xED\x40")},
        {"c=\x82\xA0", hexOf("c=\xE3\x81\x82")},
        {"d=\x01\\u0001\\x01\"", hexOf("d=\x01\\u0001\\x01\"")},
    };
    // The old lines stay as they were, so the four appended ones are the only differences the
    // report can list.
    std::string ini = "[windows]\r\nload=\r\n";
    // The first of each pair goes into the file, the second is what the report must give. For c
    // the CP932 bytes 82 A0 come back as the UTF-8 bytes E3 81 82, while a and b keep their own
    // bytes.
    for (const auto& [line, back] : lines) ini += line + "\r\n";
    drive.write("WINDOWS/WIN.INI", ini);
    const ProgramRun r = runTorumek({"--root", drive.root(), "--check", "--json", "--no-dirs"}, env());
    ASSERT_EQ(r.status, 1) << r.err;
    const std::string report = keep("ini", r);
    std::vector<std::string> expected;
    for (const auto& [line, back] : lines) expected.push_back(back);
    EXPECT_EQ(fields(report, "ini[].text"), expected);
    EXPECT_EQ(fields(report, "ini[].file"),
              std::vector<std::string>(lines.size(), hexOf(drive.host("WINDOWS/WIN.INI"))));
}

// Names and data as Wine writes them in its registry files, read: a line feed and a backslash-n apart, data by
// its type, Wine's own text beside.
TEST_F(JsonNames, RegistryNamesAndDataAreRead) {
    TempPrefix prefix;
    const std::string before = prefix.read("system.reg");
    // Version is repeated unchanged, so eight lines here give seven registry changes.
    const std::string values =
        "\"Version\"=\"8.0\"\n"
        "\"nl\\nx\"=\"lf\"\n"
        "\"nl\\\\nx\"=\"backslash n\"\n"
        "\"caf\\xe9\"=\"caf\\xe9 \\x2460 \\x5bb6\"\n"
        "\"Year\"=dword:000007eb\n"
        "\"List\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
        "\"Blob\"=hex:01,ff\n"
        "\"Big\"=hex(b):00,00,00,00,00,00,00,01\n";
    const std::size_t at = before.find("\"Version\"=\"8.0\"\n");
    // Without this stop, adding the length to npos would wrap round to a small offset and build a
    // nonsense file.
    ASSERT_NE(at, std::string::npos);
    const std::string after = dir_.host("after.reg");
    fixtures::writeHostFile(
        after, before.substr(0, at) + values + before.substr(at + std::string("\"Version\"=\"8.0\"\n").size()));
    // The new file is prepared outside the prefix and copied in by COMMAND, so that the change
    // happens while the trace is watching.
    const ProgramRun r = runTorumek(
        {"--root", prefix.prefix(), "--trace", "--json", "--", "cp", after, prefix.host("system.reg")}, env());
    ASSERT_EQ(r.status, 1) << r.err;
    const std::string report = keep("registry", r);
    EXPECT_EQ(field(report, "wine_prefix"), hexOf(prefix.prefix()));
    const std::vector<std::string> names = fields(report, "registry[].value");
    const std::vector<std::string> data = fields(report, "registry[].new_data");
    const std::vector<std::string> wine = fields(report, "registry[].value_wine");
    ASSERT_EQ(names.size(), 7u) << r.out;
    ASSERT_EQ(data.size(), names.size());
    ASSERT_EQ(wine.size(), names.size());
    // Numbers and lists come back as plain JSON, texts as hex. Year is 0x7eb, so 2027; Big is
    // little-endian with its last byte 1, so 2 to the power 56; Blob is the text 01ff, which is
    // hexed once more.
    const std::vector<std::tuple<std::string, std::string, std::string>> expected{
        {"nl\nx", hexOf("lf"), "\"nl\\nx\""},
        {"nl\\nx", hexOf("backslash n"), "\"nl\\\\nx\""},
        {"caf\xC3\xA9", hexOf("caf\xC3\xA9 \xE2\x91\xA0 \xE5\xAE\xB6"), "\"caf\\xe9\""},
        {"Year", "2027", "\"Year\""},
        {"List", "[\"a\", \"b\"]", "\"List\""},
        {"Blob", hexOf("01ff"), "\"Blob\""},
        {"Big", "72057594037927936", "\"Big\""},
    };
    for (const auto& [name, value, text] : expected) {
        // Values are looked up by name, so the report may order them freely. A name not found
        // gives names.size(), which the next line stops before it is used as an index.
        const auto i = static_cast<std::size_t>(std::find(names.begin(), names.end(), hexOf(name)) - names.begin());
        ASSERT_LT(i, names.size()) << name;
        EXPECT_EQ(data[i], value) << name;
        EXPECT_EQ(wine[i], hexOf(text)) << name;
    }
}

struct ExitCase {
    const char* what;
    std::vector<std::string> args;  // after --root DRIVE, or the whole line when it starts without "--root"
    int status;
    const char* mode;  // nullptr for null
    const char* step;  // "" for a run without failure
    std::string path;  // the failure's host path, "null" for none
};

// The cases share one drive and run in order: the first two have the same arguments and differ
// only in what the earlier run left behind.
TEST_F(JsonNames, EveryExitGivesADocumentThatSaysWhatHappened) {
    TempDrive drive;
    drive.write("WINDOWS/WIN.INI", "[windows]\r\n");
    drive.write("WINDOWS/SYSTEM.INI", "[boot]\r\n");
    TempDrive noIni;
    const std::string missing = dir_.host("no-such-drive");
    const std::vector<ExitCase> cases{
        {"the first check", {"--check", "--json"}, 0, "check", "", ""},
        {"no change", {"--check", "--json"}, 0, "check", "", ""},
        {"a trace without change", {"--trace", "--json", "--", "true"}, 0, "trace", "", ""},
        {"a trace with change",
         {"--trace", "--json", "--", "touch", drive.host("WINDOWS/NEW.INI")},
         1,
         "trace",
         "",
         ""},
        {"a refused option", {"--check", "--json", "--keep-days=abc"}, 2, "check", "reading the command line", "null"},
        {"no mode", {"--json", "--no-such-option"}, 2, nullptr, "reading the command line", "null"},
        {"no drive", {"--check", "--json", "--root", missing}, 2, "check", "finding the drive", missing},
        {"no command",
         {"--trace", "--json", "--", "no-such-command"},
         2,
         "trace",
         "finding the command",
         "no-such-command"},
        {"no INI files",
         {"--root", noIni.root(), "--check", "--json"},
         3,
         "check",
         "copying SYSTEM.INI into the store",
         noIni.host("WINDOWS/SYSTEM.INI")},
    };
    for (const ExitCase& c : cases) {
        std::vector<std::string> args = c.args;
        const bool ownRoot = std::find(args.begin(), args.end(), "--root") != args.end();
        // The drive goes in front because anything after -- would belong to COMMAND. The case
        // called "no mode" is picked out by its text, so renaming it changes its command line.
        if (!ownRoot && std::string(c.what) != "no mode") args.insert(args.begin(), {"--root", drive.root()});
        const ProgramRun r = runTorumek(args, env());
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        // The case's index keeps the file names apart, as a repeated name would overwrite an
        // earlier report. It is pointer arithmetic, so c must stay a reference into the vector.
        const std::string report = keep(std::string("exit-") + std::to_string(&c - cases.data()), r);
        EXPECT_EQ(field(report, "status"), std::to_string(c.status)) << c.what;
        EXPECT_EQ(field(report, "mode"), c.mode ? hexOf(c.mode) : "null") << c.what;
        // The drive is null when the command line was refused, even with --root given, and when
        // the drive was not found. A successful run has an empty path here and so counts as having
        // a drive.
        const bool hasDrive = c.path != "null" && c.path != missing;
        if (hasDrive)
            EXPECT_EQ(field(report, "drive"), hexOf(c.status == 3 ? noIni.root() : drive.root())) << c.what;
        else
            EXPECT_EQ(field(report, "drive"), "null") << c.what;
        if (c.status < 2) {
            // A run without failure has no such key at all, which reads differently from a key
            // holding null.
            EXPECT_EQ(field(report, "failure"), "missing") << c.what;
            continue;
        }
        EXPECT_EQ(field(report, "failure.step"), hexOf(c.step)) << c.what;
        EXPECT_EQ(field(report, "failure.path"), c.path == "null" ? c.path : hexOf(c.path)) << c.what;
        // The reason is the document's own: no program name before it.
        EXPECT_NE(field(report, "failure.reason").rfind(hexOf("torumek"), 0), 0u) << c.what;
        // An empty reason would pass the prefix check above, so it is ruled out separately.
        EXPECT_NE(field(report, "failure.reason"), hexOf("")) << c.what;
    }
}

}  // namespace
}  // namespace torumek
