// Text from a drive reaches a terminal with its control characters escaped,
// whether the report goes to a terminal or a pipe; the check files keep the
// bytes as read.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/cli/locale_text.h"
#include "cli/program_run.h"
#include "platform/cp932.h"
#include "platform/cp932_text.h"
#include "support/table_rows.h"
#include "support/temp_dir.h"
#include "support/temp_drive.h"
#include "support/temp_prefix.h"

namespace torumek {
namespace {

using fixtures::ProgramRun;
using fixtures::readHostFile;
using fixtures::writeHostFile;
using namespace std::string_literals;

struct EscapeCase {
    const char* label;
    const char* charset;  // "" for UTF-8
    std::string utf8;
    std::string shown;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.label; }

class ControlEscapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(ControlEscapes, OneFormForEveryControlCharacter) {
    const EscapeCase& c = GetParam();
    EXPECT_EQ(LocaleText(c.charset).fromUtf8(c.utf8), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    LocaleText, ControlEscapes,
    ::testing::Values(EscapeCase{"escape sequence", "", "a\x1b[2Jb", "a\\x1b[2Jb"},
                      EscapeCase{"bell backspace and bare CR", "", "x\x07y\x08z\rw", "x\\x07y\\x08z\\x0dw"},
                      EscapeCase{"line feed and NUL", "", "one\ntwo\0"s, "one\\x0atwo\\x00"},
                      EscapeCase{"DEL", "", "del\x7f", "del\\x7f"},
                      // A C1 character is its two bytes, so that a stray byte 9B reads otherwise.
                      EscapeCase{"C1 as characters", "", "\xc2\x80\xc2\x9b\xc2\x9f", "\\xc2\\x80\\xc2\\x9b\\xc2\\x9f"},
                      EscapeCase{"tab escaped too", "", "a\tb \xc2\xa0 日本", "a\\x09b \xc2\xa0 日本"},
                      // A Latin-1 terminal would take byte 9B as CSI.
                      EscapeCase{"C1 in a single-byte charset", "ISO-8859-1", "\xc2\x9b[2J\xc3\xa9",
                                 "\\xc2\\x9b[2J\xe9"},
                      EscapeCase{"C1 in a double-byte charset", "EUC-JP", "\xc2\x9b\x1b", "\\xc2\\x9b\\x1b"},
                      EscapeCase{"charset iconv does not know", "NO-SUCH-CHARSET", "\x1b\xc2\x85", "\\x1b\\xc2\\x85"}),
    fixtures::rowLabel<EscapeCase>);

TEST(LocaleText, Cp932TextIsEscapedAfterDecoding) {
    // 9B leads a double-byte character in CP932; alone it is no character.
    EXPECT_EQ(LocaleText("").fromCp932("load=\x1b]0;t\x07\x9b"), "load=\\x1b]0;t\\x07\\x9b");
    EXPECT_EQ(LocaleText("").fromCp932("\x83\x65\x7f"), "テ\\x7f");
}

// Every code point a terminal acts on, other than LF, or a byte that is no
// UTF-8 at all: what the report must never hold.
std::string firstControl(const std::string& out) {
    for (std::size_t i = 0; i < out.size();) {
        const auto c = static_cast<unsigned char>(out[i]);
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) return "byte at " + std::to_string(i);
        std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (len == 0 || i + len > out.size()) return "no UTF-8 at " + std::to_string(i);
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(out[i + k]) & 0xC0) != 0x80) return "no UTF-8 at " + std::to_string(i);
        if (c == 0xC2 && static_cast<unsigned char>(out[i + 1]) <= 0x9F) return "C1 at " + std::to_string(i);
        i += len;
    }
    return "";
}

// What a drive's owner could put in a line to retitle a terminal, ring it,
// step back over text, return to the line's start and hide what follows,
// and an 8-bit CSI.
const std::string kHostile =
    "a\x1b]0;owned\x07"
    "b\x08"
    "c\rd\x7f"
    "e\x9b";
const std::string kHostileShown = "a\\x1b]0;owned\\x07b\\x08c\\x0dd\\x7fe\\x9b";

// A Wine prefix below a folder whose name holds ESC and a C1 character.
class HostilePrefix {
public:
    HostilePrefix() : prefix_(dir_.path().string() + "/p\x1b[2J\xc2\x9bq") {
        write("system.reg", fixtures::wineRegistry("REGISTRY\\\\Machine",
                                                   "[Software\\\\Wine] 1797740845\n"
                                                   "\"Version\"=\"8.0\"\n"));
        write("user.reg", userReg(""));
        write("userdef.reg", fixtures::wineRegistry("REGISTRY\\\\User\\\\.Default",
                                                    "[Environment] 1797740845\n"
                                                    "\"TEMP\"=\"C:\\\\temp\"\n"));
        write("drive_c/windows/win.ini", "[windows]\r\n");
        write("drive_c/windows/system.ini", "[boot]\r\n");
        write("drive_c/windows/system32/kernel32.dll", "MZ");
        std::filesystem::create_directories(prefix_ + "/drive_c/windows/torumek");
    }

    static std::string userReg(const std::string& extra) {
        return fixtures::wineRegistry("REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000",
                                      "[Control Panel\\\\Desktop] 1797740845\n\"Wallpaper\"=\"\"\n" + extra);
    }

    const std::string& prefix() const { return prefix_; }
    void write(const std::string& rel, const std::string& bytes) const { writeHostFile(prefix_ + "/" + rel, bytes); }

    // The store file whose name starts with `initial` and ends in ".chk", any case.
    std::string checkFile(char initial) const {
        for (const auto& e : std::filesystem::directory_iterator(prefix_ + "/drive_c/windows/torumek")) {
            const std::string name = e.path().filename().string();
            if (name.size() == 11 && std::toupper(name[0]) == initial && upperAscii(name.substr(7)) == ".CHK")
                return readHostFile(e.path().string());
        }
        return "";
    }

private:
    fixtures::TempDir dir_;
    std::string prefix_;
};

const std::vector<std::string> kEnv = {"PATH=/usr/bin:/bin"};

struct Transport {
    const char* name;
    bool terminal;
    std::function<ProgramRun(const std::vector<std::string>&)> run;
};

void PrintTo(const Transport& t, std::ostream* os) { *os << t.name; }

class EscapedReport : public ::testing::TestWithParam<Transport> {
protected:
    void SetUp() override {
        if (GetParam().terminal && !fixtures::pseudoTerminalsAvailable())
            GTEST_SKIP() << "this host gives no pseudo-terminal";
    }
};

TEST_P(EscapedReport, DriveTextIsEscapedAndCheckFilesKeepTheirBytes) {
    HostilePrefix p;
    const ProgramRun first = GetParam().run({"--root", p.prefix(), "--check"});
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    p.write("drive_c/windows/win.ini", "[windows]\r\nload=" + kHostile + "\r\n");
    p.write("user.reg", HostilePrefix::userReg("\"Evil\"=\"" + kHostile + "\"\n"));

    const ProgramRun run = GetParam().run({"--root", p.prefix(), "--check"});
    ASSERT_EQ(run.status, 1) << run.out << run.err;
    const std::string out = run.out + run.err;
    EXPECT_EQ(firstControl(out), "") << out;
    EXPECT_NE(out.find("追加 =load=" + kHostileShown), std::string::npos) << out;
    // The registry line as shown to a person: the value by name, then its data.
    // Wine reads the stray byte 9B of its file as U+009B, which is C1.
    EXPECT_NE(out.find("\"Evil\" = REG_SZ \"" + kHostileShown.substr(0, kHostileShown.size() - 4) + "\\xc2\\x9b\""),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("check file " + p.prefix().substr(0, p.prefix().rfind('/')) +
                       "/p\\x1b[2J\\xc2\\x9bq/drive_c/windows/torumek/"),
              std::string::npos)
        << out;

    EXPECT_NE(p.checkFile('W').find(sj("追加 =") + "load=" + kHostile + "\r\n"), std::string::npos);
    EXPECT_NE(p.checkFile('R').find("\"Evil\"=\"" + kHostile + "\"\r\n"), std::string::npos);
}

TEST_P(EscapedReport, ErrorLinesAreEscaped) {
    fixtures::TempDir dir;
    const ProgramRun run = GetParam().run({"--root", dir.path().string() + "/gone\x1b[8m\xc2\x9b", "--check"});
    ASSERT_EQ(run.status, 2) << run.out << run.err;
    const std::string out = run.out + run.err;
    EXPECT_EQ(firstControl(out), "") << out;
    EXPECT_NE(out.find("/gone\\x1b[8m\\xc2\\x9b"), std::string::npos) << out;
}

// The window's program says its usage errors itself, before any display.
TEST(WindowProgram, UsageErrorIsEscaped) {
    const ProgramRun run = fixtures::runTorumekWindow({"--bogus\x1b]0;owned\x07"}, kEnv);
    ASSERT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_EQ(firstControl(run.err), "") << run.err;
    EXPECT_NE(run.err.find("--bogus\\x1b]0;owned\\x07"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Command, EscapedReport,
                         ::testing::Values(Transport{"Pipe", false,
                                                     [](const std::vector<std::string>& args) {
                                                         return fixtures::runTorumek(args, kEnv);
                                                     }},
                                           Transport{"Terminal", true,
                                                     [](const std::vector<std::string>& args) {
                                                         return fixtures::runTorumekOnTerminal(args, kEnv);
                                                     }}),
                         fixtures::rowName);

}  // namespace
}  // namespace torumek
