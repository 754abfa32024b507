// Names a drive's owner picks (bytes that are no UTF-8, CP932 that does not convert, control characters,
// backslashes that read like escapes, long names) reach the terminal in one reversible form: each shown
// name reads back as its bytes, so two different names never look the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/cli/undo_line.h"
#include "cli/program_run.h"
#include "platform/reversible_text.h"
#include "support/table_rows.h"
#include "support/temp_dir.h"
#include "support/temp_drive.h"
#include "support/temp_prefix.h"

namespace torumek {
namespace {

using fixtures::ProgramRun;
using fixtures::runTorumek;
using fixtures::writeHostFile;

const std::vector<std::string> kEnv = {"PATH=/usr/bin:/bin"};

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The reading the README gives: "\xNN" is the byte NN; a run of backslashes before "x" and two hex
// digits counts by pairs, an odd one left over opening the escape; any other character is itself.
std::string readBack(const std::string& shown) {
    std::string out;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != '\\') {
            out += shown[i];
            continue;
        }
        std::size_t end = i;
        while (end < shown.size() && shown[end] == '\\') ++end;
        const std::size_t run = end - i;
        const bool beforeHex =
            end + 2 < shown.size() && shown[end] == 'x' && isHex(shown[end + 1]) && isHex(shown[end + 2]);
        if (!beforeHex) {
            out.append(run, '\\');
            i = end - 1;
            continue;
        }
        out.append(run / 2, '\\');
        if (run % 2 == 0) {
            i = end - 1;
            continue;
        }
        out += static_cast<char>(std::stoi(shown.substr(end + 1, 2), nullptr, 16));
        i = end + 2;
    }
    return out;
}

struct Name {
    const char* label;
    std::string bytes;
};

void PrintTo(const Name& n, std::ostream* os) { *os << n.label; }

// Pairs that a lossy or one-way form would show alike stand next to each other.
const std::vector<Name> kNames = {
    {"ByteFF", "A\xff.EXE"},
    {"ByteFE", "A\xfe.EXE"},
    {"Surrogate", "S\xed\xa0\x80.EXE"},
    {"Overlong", "S\xe0\x80\x80.EXE"},
    {"BeyondUnicode", "S\xf4\x90\x80\x80.EXE"},
    {"ShiftJisBytes", "\x83\x65\x83\x58.EXE"},
    {"NoCp932Form", "caf\xc3\xa9.EXE"},
    {"PrivateUse", "P\xee\x98\x80.EXE"},
    {"StrayByte80", "P\x80.EXE"},
    {"ControlByte", "C\x01.EXE"},
    {"BackslashX01", "C\\x01.EXE"},
    {"LineFeed", "N\n.EXE"},
    {"BackslashN", "N\\n.EXE"},
    {"BackslashThenControl", "D\\\x01.EXE"},
    {"TwoBackslashesX01", "D\\\\x01.EXE"},
    {"C1", "K\xc2\x9b.EXE"},
    {"Byte9B", "K\x9b.EXE"},
    {"EscapeOfA", "\\x41.EXE"},
    {"A", "A.EXE"},
    {"Tab", "T\t.EXE"},
    {"BackslashAtEnd", "E\\"},
    {"LongFF", std::string(240, 'L') + "\xff"},
    {"LongFE", std::string(240, 'L') + "\xfe"},
};

class ReversibleForm : public ::testing::TestWithParam<Name> {};

TEST_P(ReversibleForm, ReadsBackAsTheBytesAndShowsNoControlCharacter) {
    const std::string shown = reversibleText(GetParam().bytes);
    EXPECT_EQ(readBack(shown), GetParam().bytes) << shown;
    // As the shell would write the name: nothing of it is lost on the way.
    EXPECT_EQ(readBack(reversibleText(shown)), shown);
    for (char c : shown) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) << shown;
}

INSTANTIATE_TEST_SUITE_P(Names, ReversibleForm, ::testing::ValuesIn(kNames), fixtures::rowLabel<Name>);

TEST(ReversibleForm, ShowsNamesThatLookAlikeApart) {
    EXPECT_EQ(reversibleText("A\xff.EXE"), "A\\xff.EXE");
    EXPECT_EQ(reversibleText("nl\nx"), "nl\\x0ax");
    EXPECT_EQ(reversibleText("nl\\nx"), "nl\\nx");
    EXPECT_EQ(reversibleText("C\\x01.EXE"), "C\\\\x01.EXE");
    EXPECT_EQ(reversibleText("D\\\x01"), "D\\\\\\x01");
    // A backslash before nothing that reads as an escape stays single: paths read as ever.
    EXPECT_EQ(reversibleText("C:\\WINDOWS\\SYSTEM\\\\server"), "C:\\WINDOWS\\SYSTEM\\\\server");
}

// The lines of the report that start with `tag`, from the "=" on, cut before the two spaces that lead the
// entry's time and size.
std::vector<std::string> taggedNames(const std::string& out, const std::string& tag, const std::string& below) {
    std::vector<std::string> names;
    for (const std::string& line : fixtures::outputLines(out)) {
        const std::size_t at = line.find(tag + below);
        if (at == std::string::npos) continue;
        const std::size_t start = at + tag.size() + below.size();
        names.push_back(line.substr(start, line.find("  ", start) - start));
    }
    return names;
}

// A trace shows each added file's host path: every name of the table reads back from its line.
TEST(HostileNamesReport, TraceShowsEveryNameApartAndReadsBack) {
    fixtures::TempDrive d;
    d.write("WINDOWS/WIN.INI", "[windows]\r\n");
    d.write("WINDOWS/SYSTEM.INI", "[boot]\r\n");
    d.write("WINDOWS/SYSTEM/KRNL386.EXE", "MZ");
    std::vector<std::string> touch{"--root", d.root(), "--trace", "--", "/usr/bin/touch"};
    for (const Name& n : kNames) touch.push_back(d.host("WINDOWS/" + n.bytes));
    const ProgramRun run = runTorumek(touch, kEnv);
    ASSERT_EQ(run.status, 1) << run.out << run.err;

    const std::vector<std::string> shown = taggedNames(run.out, "追加 =", reversibleText(d.host("WINDOWS/")));
    std::set<std::string> readBackNames;
    for (const std::string& s : shown) readBackNames.insert(readBack(s));
    std::set<std::string> expected;
    for (const Name& n : kNames) expected.insert(n.bytes);
    EXPECT_EQ(readBackNames, expected) << run.out;
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), kNames.size()) << run.out;
    EXPECT_NE(run.out.find("/WINDOWS/N\\x0a.EXE  "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("/WINDOWS/N\\n.EXE  "), std::string::npos) << run.out;
}

// A check shows the file list's lines: a rename between two bytes that are no character shows both names.
TEST(HostileNamesReport, CheckShowsARenameBetweenBytesAsTwoNames) {
    fixtures::TempDrive d;
    d.write("WINDOWS/WIN.INI", "[windows]\r\n");
    d.write("WINDOWS/SYSTEM.INI", "[boot]\r\n");
    d.write("WINDOWS/SYSTEM/KRNL386.EXE", "MZ");
    d.write("WINDOWS/A\xff.EXE", "MZ");
    d.write("WINDOWS/SYSTEM/caf\xc3\xa9.DLL", "MZ");
    const ProgramRun first = runTorumek({"--root", d.root(), "--check"}, kEnv);
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    std::filesystem::rename(d.host("WINDOWS/A\xff.EXE"), d.host("WINDOWS/A\xfe.EXE"));
    std::filesystem::rename(d.host("WINDOWS/SYSTEM/caf\xc3\xa9.DLL"), d.host("WINDOWS/SYSTEM/caf\xc3\xa8.DLL"));

    const ProgramRun run = runTorumek({"--root", d.root(), "--check"}, kEnv);
    ASSERT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(taggedNames(run.out, "追加 =", ""), (std::vector<std::string>{"A\\xfe.EXE", "SYSTEM\\cafè.DLL"}))
        << run.out;
    EXPECT_EQ(taggedNames(run.out, "削除 =", ""), (std::vector<std::string>{"A\\xff.EXE", "SYSTEM\\café.DLL"}))
        << run.out;
}

// Registry value names as Wine writes them, each beside one a lossy form would show alike.
struct RegistryName {
    const char* label;
    std::string wine;   // between the quotes, Wine's escapes
    std::string shown;  // between the quotes on a UTF-8 terminal
};

const std::vector<RegistryName> kRegistryNames = {
    {"LineFeed", "nl\\nx", "nl\\x0ax"},
    {"BackslashN", "nl\\\\nx", "nl\\nx"},
    {"Tab", "t\\tab", "t\\x09ab"},
    {"BackslashT", "t\\\\tab", "t\\tab"},
    {"OctalControl", "o\\1", "o\\x01"},
    {"BackslashX01", "o\\\\x01", "o\\\\x01"},
    {"LoneSurrogate", "s\\xd800", "s\\xed\\xa0\\x80"},
    {"Replacement", "s\\xfffd", "s\xef\xbf\xbd"},
    {"C1", "c\\x9b", "c\\xc2\\x9b"},
    {"NoCp932Form", "caf\\xe9", "caf\xc3\xa9"},
    {"Quote", "q\\\"", "q\\\""},
    {"BackslashAndQuote", "q\\\\\\\"", "q\\\\\\\""},
    {"LikeTheRestOfALine", "a\\\" = REG_SZ \\\"w", "a\\\" = REG_SZ \\\"w"},
};

TEST(HostileNamesReport, RegistryValueNamesShowApart) {
    fixtures::TempDir dir;
    const std::string prefix = dir.path().string() + "/prefix";
    auto userReg = [](const std::string& values) {
        return fixtures::wineRegistry("REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000",
                                      "[Software\\\\Seed] 1797740845\n\"keep\"=\"x\"\n" + values);
    };
    writeHostFile(prefix + "/system.reg", fixtures::wineRegistry("REGISTRY\\\\Machine", ""));
    writeHostFile(prefix + "/user.reg", userReg(""));
    writeHostFile(prefix + "/userdef.reg", fixtures::wineRegistry("REGISTRY\\\\User\\\\.Default", ""));
    writeHostFile(prefix + "/drive_c/windows/win.ini", "[windows]\r\n");
    writeHostFile(prefix + "/drive_c/windows/system.ini", "[boot]\r\n");
    writeHostFile(prefix + "/drive_c/windows/system32/kernel32.dll", "MZ");
    std::filesystem::create_directories(prefix + "/drive_c/windows/torumek");
    const ProgramRun first = runTorumek({"--root", prefix, "--check"}, kEnv);
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    std::string values;
    for (const RegistryName& n : kRegistryNames) values += "\"" + n.wine + "\"=\"v\"\n";
    writeHostFile(prefix + "/user.reg", userReg(values));

    const ProgramRun run = runTorumek({"--root", prefix, "--check"}, kEnv);
    ASSERT_EQ(run.status, 1) << run.out << run.err;
    for (const RegistryName& n : kRegistryNames)
        EXPECT_NE(run.out.find("[HKEY_CURRENT_USER\\Software\\Seed] \"" + n.shown + "\" = REG_SZ \"v\"\n"),
                  std::string::npos)
            << n.label << "\n"
            << run.out;
    std::set<std::string> shown;
    for (const RegistryName& n : kRegistryNames) shown.insert(n.shown);
    EXPECT_EQ(shown.size(), kRegistryNames.size());
}

// The undo command is meant to be pasted: whatever its prefix's path holds, the shell gives back that path.
TEST(HostileNamesReport, TheUndoCommandNamesThePrefixTheShellGivesBack) {
    for (const std::string& prefix : {std::string("/home/u/.wine"), std::string("/p/it's"), std::string("/p/\\x41"),
                                      std::string("/p/\x01\n"), std::string("/p/\xff\xfe"), std::string("/p/日本")}) {
        const std::string line = undoFileLine("/u/U1.REG", prefix, "C:\\WINDOWS\\TORUMEK\\U1.REG", LocaleText(""));
        const std::size_t start = line.find("WINEPREFIX=") + 11;
        const std::string quoted = line.substr(start, line.find(" wine regedit") - start);
        const ProgramRun shell = fixtures::runProgram({"bash", "-c", "printf %s " + quoted}, kEnv);
        if (shell.status == 127) GTEST_SKIP() << "bash is not installed";
        EXPECT_EQ(shell.out, prefix) << line;
        for (char c : line.substr(0, line.size() - 1)) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20) << line;
    }
}

}  // namespace
}  // namespace torumek
