// A check file the report cannot read is named with the reason, and the run
// ends as a failed read after it does (status 3, one line on standard
// error), where the report used to leave its changes out without a word.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "app/cli/exit_status.h"
#include "app/cli/json_report.h"
#include "app/cli/locale_text.h"
#include "app/cli/run_report.h"
#include "support/faulty_file_system.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "watch/change_check.h"

namespace torumek {
namespace {

using fixtures::crlf;
using fixtures::FaultyFileSystem;
using fixtures::TempDrive;

enum class Unread { Fifo, Fault, Deleted };

struct UnreadCase {
    const char* label;
    Unread how;
    int error;          // errno of the injected read error (Fault)
    const char* words;  // the reason the report and the line give
};

void PrintTo(const UnreadCase& c, std::ostream* os) { *os << c.label; }

// Bases made; then WIN.INI gains a line, so that a check writes its check file.
RunResult checkWithAChangedWinIni(TempDrive& d) {
    d.write("WINDOWS/WIN.INI", crlf({"[windows]", "load="}));
    d.write("WINDOWS/SYSTEM.INI", crlf({"[boot]", "shell=progman.exe"}));
    EXPECT_FALSE(ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand).failure);
    d.write("WINDOWS/WIN.INI", crlf({"[windows]", "load=", "Beep=no"}));
    return ChangeCheck(d.ui(), d.platform(), CheckMode::IniOnly);
}

const WrittenCheckFile* winIniCheckFile(const RunResult& result) {
    for (const WrittenCheckFile& c : result.checkFiles)
        if (c.path.substr(c.path.rfind('\\') + 1).front() == 'W') return &c;
    return nullptr;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) return "(no " + from + " in) " + text;
    return text.replace(at, from.size(), to);
}

class UnreadCheckFile : public ::testing::TestWithParam<UnreadCase> {};

TEST_P(UnreadCheckFile, IsNamedWithItsReasonAndEndsTheRun) {
    const UnreadCase& c = GetParam();
    TempDrive d;
    const RunResult run = checkWithAChangedWinIni(d);
    ASSERT_FALSE(run.failure);
    ASSERT_EQ(exitStatusFor(run), kExitChanged);
    const WrittenCheckFile* check = winIniCheckFile(run);
    ASSERT_NE(check, nullptr);
    const std::string host = d.fs().hostPath(check->path)->str();
    const LocaleText utf8("UTF-8");

    RunResult plain = run;
    const std::string plainText = runReport(plain, d.fs(), {}, utf8);
    RunResult plainJsonResult = run;
    const std::string plainJson = runJson({"check", d.root(), std::nullopt, "2026-12-20T10:00:00+09:00"},
                                          plainJsonResult, d.fs(), {}, HostPath(d.host("WINDOWS/TORUMEK")), {});
    ASSERT_FALSE(plain.failure);
    ASSERT_FALSE(plainJsonResult.failure);
    const std::string shownBlock = "check file " + host + "\n";
    ASSERT_NE(plainText.find(shownBlock), std::string::npos) << plainText;

    FaultyFileSystem faulty(d.fs());
    if (c.how == Unread::Fifo) {
        ASSERT_EQ(::unlink(host.c_str()), 0);
        ASSERT_EQ(::mkfifo(host.c_str(), 0644), 0);
    } else if (c.how == Unread::Deleted) {
        ASSERT_EQ(::unlink(host.c_str()), 0);
    } else {
        faulty.failReadsOf(host.substr(host.rfind('/') + 1),
                           FsError(FsStatus::Failed, c.error, "reading", HostPath(host)));
    }

    RunResult text = run;
    const std::string report = runReport(text, faulty, {}, utf8);
    // The other lines as before; the file's lines give way to the reason.
    const std::size_t block = plainText.find(shownBlock) + shownBlock.size();
    const std::size_t blockEnd = plainText.find('\n', plainText.find("Beep=no", block)) + 1;
    EXPECT_EQ(report,
              plainText.substr(0, block) + "  (cannot be read: " + c.words + ")\n" + plainText.substr(blockEnd));
    ASSERT_TRUE(text.failure);
    EXPECT_EQ(exitStatusFor(text), kExitEndedEarly);
    EXPECT_EQ(failureLine(*text.failure, d.fs(), utf8),
              "torumek: reading the check file: " + host + ": " + c.words + "\n");

    RunResult json = run;
    const std::string document = runJson({"check", d.root(), std::nullopt, "2026-12-20T10:00:00+09:00"}, json, faulty,
                                         {}, HostPath(d.host("WINDOWS/TORUMEK")), {});
    const std::string written = "{\"path\":\"" + host + "\",\"kind\":\"check file\"";
    std::string expected = replaced(plainJson, written + "}", written + ",\"read_error\":\"" + c.words + "\"}");
    expected = replaced(expected, "\"status\":1", "\"status\":3");
    expected = replaced(expected, "}\n",
                        ",\"failure\":{\"step\":\"reading the check file\",\"path\":\"" + host + "\",\"reason\":\"" +
                            c.words + "\"}}\n");
    // Its INI lines are left out; the rest stays as it was.
    const std::string iniLine = "{\"file\":\"" + d.host("WINDOWS/WIN.INI") +
                                "\",\"section\":\"[windows]\",\"kind\":\"added\",\"text\":\"Beep=no\"}";
    expected = replaced(expected, "\"ini\":[" + iniLine + "]", "\"ini\":[]");
    EXPECT_EQ(document, expected);
    ASSERT_TRUE(json.failure);
    EXPECT_EQ(json.failure->reason, c.words);
}

INSTANTIATE_TEST_SUITE_P(Reasons, UnreadCheckFile,
                         ::testing::Values(UnreadCase{"fifo", Unread::Fifo, 0, "not a regular file"},
                                           UnreadCase{"permission denied", Unread::Fault, EACCES, "Permission denied"},
                                           UnreadCase{"read error", Unread::Fault, EIO, "Input/output error"},
                                           UnreadCase{"deleted after the run", Unread::Deleted, 0, "not found"}),
                         fixtures::rowLabel<UnreadCase>);

// A read that fails part-way keeps the lines read before it, says so with
// the reason, and ends the run the same way.
TEST(UnreadCheckFile, AReadErrorPartWayIsNamedAfterTheLinesRead) {
    TempDrive d;
    const RunResult run = checkWithAChangedWinIni(d);
    const WrittenCheckFile* check = winIniCheckFile(run);
    ASSERT_NE(check, nullptr);
    const std::string host = d.fs().hostPath(check->path)->str();
    FaultyFileSystem faulty(d.fs());
    // The check file's first line is its header; the second read fails.
    faulty.failAt(fixtures::FsOp::ReadLine, 2, FsError(FsStatus::Failed, EIO, "reading", HostPath(host)));
    RunResult text = run;
    const std::string report = runReport(text, faulty, {}, LocaleText("UTF-8"));
    const std::size_t block = report.find("check file " + host + "\n  ");
    ASSERT_NE(block, std::string::npos) << report;
    const std::size_t second = report.find('\n', report.find('\n', block) + 1) + 1;
    EXPECT_EQ(report.substr(second), "  (cannot be read further: Input/output error)\n") << report;
    EXPECT_EQ(faulty.count(fixtures::FsOp::ReadLine), 2);
    ASSERT_TRUE(text.failure);
    EXPECT_EQ(text.failure->step, "reading the check file");
    EXPECT_EQ(exitStatusFor(text), kExitEndedEarly);
}

}  // namespace
}  // namespace torumek
