// WIN.INI lines far too long to show: the check file holds them whole, the
// report shows their start and how much it leaves out, and the lines after.
#include <gtest/gtest.h>

#include <string>

#include "cli/program_run.h"
#include "platform/cp932.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "support/temp_prefix.h"

namespace torumek {
namespace {

using fixtures::crlf;
using fixtures::ProgramRun;
using fixtures::runTorumek;
using fixtures::TempDrive;

constexpr std::size_t kShown = 64u << 10;

struct LongLineCase {
    const char* label;
    std::string line;     // CP932
    std::string section;  // "[windows] " when the files are small enough to tell it
};

void PrintTo(const LongLineCase& c, std::ostream* os) { *os << c.label; }

std::string repeated(const std::string& unit, std::size_t bytes) {
    std::string out;
    while (out.size() < bytes) out += unit;
    return out;
}

class LongLineReport : public ::testing::TestWithParam<LongLineCase> {};

TEST_P(LongLineReport, ShowsItsStartAndHidesNoOtherLine) {
    const LongLineCase& c = GetParam();
    TempDrive d;
    d.write("WINDOWS/WIN.INI", crlf({"[windows]"}));
    d.write("WINDOWS/SYSTEM.INI", crlf({"[boot]"}));
    const std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
    ASSERT_EQ(runTorumek({"--root", d.root(), "--check"}, env).status, 0);
    d.write("WINDOWS/WIN.INI", crlf({"[windows]", c.line, "run=evil.exe"}));

    const ProgramRun run = runTorumek({"--root", d.root(), "--check", "--no-dirs"}, env);
    ASSERT_EQ(run.status, 1) << run.err;
    // The first 64 KB of the line as shown, cut between two characters.
    const Bytes lead = sj(c.section + "追加 =");
    const Bytes shown = lead + c.line;
    std::size_t cut = lead.size();
    while (cut < kShown) cut += static_cast<unsigned char>(shown[cut]) >= 0x80 ? 2u : 1u;
    const std::string expected = "  " + cp932ToUtf8Lossy(shown.substr(0, cut)) + "... (" +
                                 std::to_string(shown.size() - cut) + " more bytes in the check file)\n";
    EXPECT_NE(run.out.find(expected), std::string::npos) << run.out.substr(run.out.find("check file"), 200);
    EXPECT_NE(run.out.find("\n  " + c.section + "追加 =run=evil.exe\n"), std::string::npos);
    EXPECT_LT(run.out.size(), 2 * kShown);

    const std::string store = "check file " + d.host("WINDOWS/TORUMEK/");
    const std::size_t named = run.out.find(store + "W");
    ASSERT_NE(named, std::string::npos);
    const std::string check = d.readStore(run.out.substr(named + store.size(), 11));
    EXPECT_TRUE(check.find("\r\n" + sj("追加 =") + c.line + "\r\n") != std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Command, LongLineReport,
                         ::testing::Values(
                             // Double-byte characters after an odd lead, so the cut must fall between two of them.
                             LongLineCase{"double-byte line in a file small enough for sections",
                                          "i=" + repeated(sj("表"), 3u << 20), "[windows] "},
                             LongLineCase{"line longer than any INI file read whole", "x=" + std::string(5u << 20, 'y'),
                                          ""}),
                         fixtures::rowLabel<LongLineCase>);

// A registry value far too long to show: its line as a person reads it is
// cut the same way, between two UTF-8 characters, and the value after it
// still shows.
TEST(LongRegistryLineReport, ShowsItsStartAndTheValueAfterIt) {
    fixtures::TempPrefix p;
    const auto vendor = [](const std::string& big, const std::string& run) {
        return fixtures::wineRegistry("REGISTRY\\\\Machine", "[Software\\\\Vendor] 1797740845\n\"Big\"=\"" + big +
                                                                 "\"\n\"Run\"=\"" + run + "\"\n");
    };
    p.write("system.reg", vendor("x", "app.exe"));
    const std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
    ASSERT_EQ(runTorumek({"--root", p.prefix(), "--check"}, env).status, 0);
    // Wine escapes 表 (U+8868); the report shows it as three bytes of UTF-8.
    p.write("system.reg", vendor(repeated("\\x8868", std::size_t{6} * 100000), "evil.exe"));

    const ProgramRun run = runTorumek({"--root", p.prefix(), "--check", "--no-dirs"}, env);
    ASSERT_EQ(run.status, 1) << run.err;
    const std::string shown = "更新 =[HKEY_LOCAL_MACHINE\\Software\\Vendor] \"Big\" = REG_SZ \"" +
                              repeated("表", std::size_t{3} * 100000) + "\" (was REG_SZ \"x\")";
    std::size_t cut = 0;
    while (cut < kShown) cut += static_cast<unsigned char>(shown[cut]) >= 0xE0 ? 3u : 1u;
    const std::string expected = "\n  " + shown.substr(0, cut) + "... (" + std::to_string(shown.size() - cut) +
                                 " more bytes in the check file)\n";
    EXPECT_NE(run.out.find(expected), std::string::npos) << run.out.substr(0, 300);
    EXPECT_NE(run.out.find("\n  更新 =[HKEY_LOCAL_MACHINE\\Software\\Vendor] \"Run\" = REG_SZ \"evil.exe\" (was REG_SZ "
                           "\"app.exe\")\n"),
              std::string::npos);
    EXPECT_LT(run.out.size(), 2 * kShown);
}

}  // namespace
}  // namespace torumek
