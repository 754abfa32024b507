// A trace whose command rewrites WIN.INI with changes spread through it: past
// the line comparison's capacity every change is reported by section and key,
// in the text, the report file and the JSON; below it the line comparison's
// own result stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/program_run.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

using fixtures::ProgramRun;
using fixtures::runTorumek;
using fixtures::TempDrive;

struct IniSize {
    const char* name;
    int sections;
    int keys;  // per section
    bool byKey;
};

std::string key(int section, int k) { return "k" + std::to_string(section) + "_" + std::to_string(k); }
std::string header(int section) { return "[s" + std::to_string(section) + "]"; }

// `zzz_old=1` early in the base, `zzz=1` added mid-file: the line comparison
// takes the one for the other's update (their first three characters), by
// section and key they are two changes.
std::string iniText(const IniSize& size, bool edited) {
    const int quarter = size.sections / 4;
    const int half = size.sections / 2;
    const int last = size.sections - 1;
    std::string text;
    for (int s = 0; s < size.sections; ++s) {
        text += header(s) + "\r\n";
        for (int k = 0; k < size.keys; ++k) {
            if (s == 0 && k == 1 && !edited) text += "zzz_old=1\r\n";
            if (edited && s == last && k == size.keys - 2) continue;
            const bool updated = edited && k == 5 && (s == quarter || s == half || s == 3 * quarter);
            text += key(s, k) + (updated ? "=new" : "=v") + "\r\n";
            if (edited && s == half && k == 10) text += "zzz=1\r\n";
        }
    }
    return text;
}

// Every change in the report's words: added and updated lines in today's
// order, then the deleted ones in the base's.
std::vector<std::string> expectedLines(const IniSize& size) {
    const int quarter = size.sections / 4;
    const int half = size.sections / 2;
    const int last = size.sections - 1;
    const std::string zzzKind = size.byKey ? "追加" : "更新";
    std::vector<std::string> lines{
        header(quarter) + " 更新 =" + key(quarter, 5) + "=new",
        header(half) + " 更新 =" + key(half, 5) + "=new",
        header(half) + " " + zzzKind + " =zzz=1",
        header(3 * quarter) + " 更新 =" + key(3 * quarter, 5) + "=new",
        header(0) + " 削除 =zzz_old=1",
        header(quarter) + " 削除 =" + key(quarter, 5) + "=v",
        header(half) + " 削除 =" + key(half, 5) + "=v",
        header(3 * quarter) + " 削除 =" + key(3 * quarter, 5) + "=v",
        header(last) + " 削除 =" + key(last, size.keys - 2) + "=v",
    };
    return lines;
}

class TraceIniAroundCapacity : public ::testing::TestWithParam<IniSize> {};

TEST_P(TraceIniAroundCapacity, ReportsEveryChangeOfTheRewrittenFile) {
    const IniSize& size = GetParam();
    TempDrive drive;
    drive.write("WINDOWS/WIN.INI", iniText(size, false));
    drive.write("WINDOWS/SYSTEM.INI", "[boot]\r\nshell=progman.exe\r\n");
    drive.write("APPS/NEW.INI", iniText(size, true));
    const std::vector<std::string> env{"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8", "HOME=/nonexistent"};
    const std::vector<std::string> command{"--", "sh", "-c", "cat APPS/NEW.INI > WINDOWS/WIN.INI"};
    std::vector<std::string> args{"--root", drive.root(), "--trace"};
    args.insert(args.end(), command.begin(), command.end());
    const ProgramRun text = runTorumek(args, env, drive.root());
    ASSERT_EQ(text.status, 1) << text.err << text.out;

    const std::string note = "  (compared by section and key: more changes than the line comparison holds)\n";
    std::string block = "INI file " + drive.host("WINDOWS/WIN.INI") + "\n" + (size.byKey ? note : "");
    for (const std::string& line : expectedLines(size)) block += "  " + line + "\n";
    const std::size_t at = text.out.find(block);
    ASSERT_NE(at, std::string::npos) << text.out;
    // Nothing else under the file: the next line is the report's next part, or its end.
    const std::size_t after = at + block.size();
    EXPECT_TRUE(after == text.out.size() || text.out[after] != ' ') << text.out;
    EXPECT_EQ(text.out.find("abandoned"), std::string::npos) << text.out;

    // The report file in the store says the same of the file.
    std::string reportFile;
    for (const auto& e : std::filesystem::directory_iterator(drive.host("WINDOWS/TORUMEK")))
        if (e.path().filename().string().front() == 'T' && e.path().extension() == ".CHK")
            reportFile = drive.readStore(e.path().filename().string());
    EXPECT_EQ(reportFile.find(note.substr(0, note.size() - 1) + "\r\n") != std::string::npos, size.byKey);

    drive.write("WINDOWS/WIN.INI", iniText(size, false));
    args.insert(args.begin() + 3, "--json");
    const ProgramRun json = runTorumek(args, env, drive.root());
    ASSERT_EQ(json.status, 1) << json.err;
    const std::string file = "{\"file\":\"" + drive.host("WINDOWS/WIN.INI") + "\",";
    std::size_t entries = 0;
    for (std::size_t p = json.out.find(file); p != std::string::npos; p = json.out.find(file, p + 1)) ++entries;
    EXPECT_EQ(entries, expectedLines(size).size()) << json.out;
    const std::string zzz = std::string("\"section\":\"") + header(size.sections / 2) + "\",\"kind\":\"" +
                            (size.byKey ? "added" : "updated") + "\",\"text\":\"zzz=1\"}";
    EXPECT_NE(json.out.find(file + zzz), std::string::npos) << json.out;
}

INSTANTIATE_TEST_SUITE_P(WinIni, TraceIniAroundCapacity,
                         ::testing::Values(IniSize{"below_capacity", 8, 30, false},
                                           IniSize{"past_capacity", 40, 100, true}),
                         fixtures::rowName);

}  // namespace
}  // namespace torumek
