// --json of every mode, validated against the schema in the repository by Python's jsonschema, and the
// parts of it a script reads: registry values old and new side by side, INI lines with their sections.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/cli/json_report.h"
#include "cli/json_report_fixture.h"
#include "cli/program_run.h"
#include "support/temp_drive.h"
#include "support/temp_prefix.h"
#include "watch/change_check.h"

namespace torumek {
namespace {

using fixtures::hexOf;
using fixtures::ProgramRun;
using fixtures::runTorumek;
using fixtures::TempDrive;
using fixtures::TempPrefix;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class JsonReport : public fixtures::JsonReportFixture {};

TEST_F(JsonReport, CheckAndStartupOnADosDrive) {
    TempDrive drive;
    drive.write("WINDOWS/WIN.INI", "[windows]\r\nload=\r\n");
    drive.write("WINDOWS/SYSTEM.INI", "[boot]\r\nshell=progman.exe\r\n");
    const ProgramRun first = runTorumek({"--root", drive.root(), "--check", "--json"}, env());
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(has(first.out, "\"bases_made\":\"")) << first.out;
    keep("first", first);

    drive.write("WINDOWS/WIN.INI", "[windows]\r\nload=x.exe\r\n");
    drive.write("WINDOWS/SYSTEM/NEW.DRV", "n");
    const ProgramRun changed = runTorumek({"--root", drive.root(), "--check", "--json"}, env());
    EXPECT_EQ(changed.status, 1) << changed.err;
    EXPECT_TRUE(has(changed.out, "{\"file\":\"" + drive.host("WINDOWS/WIN.INI") +
                                     "\",\"section\":\"[windows]\",\"kind\":\"added\",\"text\":\"load=x.exe\"}"))
        << changed.out;
    EXPECT_TRUE(has(changed.out, "\"kind\":\"added\",\"path\":\"" + drive.host("WINDOWS/SYSTEM/NEW.DRV") + "\""))
        << changed.out;
    // Every file the run wrote, each once: the check files as such, the rest of what it wrote besides.
    // The list's check file carries the run's day (the program's clock, not a fixed one).
    const std::string listPrefix = drive.host("WINDOWS/TORUMEK/L");
    const std::size_t at = changed.out.find(listPrefix);
    ASSERT_NE(at, std::string::npos) << changed.out;
    const std::string stamp = changed.out.substr(at + listPrefix.size(), 6);
    EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << stamp;
    const std::string listCheck = "{\"path\":\"" + listPrefix + stamp + ".chk\",\"kind\":";
    EXPECT_TRUE(has(changed.out, listCheck + "\"check file\"}")) << changed.out;
    EXPECT_EQ(changed.out.find(listCheck), changed.out.rfind(listCheck)) << changed.out;
    EXPECT_TRUE(
        has(changed.out, "{\"path\":\"" + drive.host("WINDOWS/TORUMEK/NEW.LST") + "\",\"kind\":\"store file\"}"))
        << changed.out;
    keep("changed", changed);
    keep("startup", runTorumek({"--root", drive.root(), "--startup", "--json"}, env()));
    // What the retention setting removed, by host path.
    drive.write("WINDOWS/TORUMEK/010102.LST", "x\r\n");
    const ProgramRun removed = runTorumek({"--root", drive.root(), "--check", "--json", "--keep-days=30"}, env());
    EXPECT_TRUE(has(removed.out, "\"removed\":[{\"path\":\"" + drive.host("WINDOWS/TORUMEK/010102.LST") + "\"}]"))
        << removed.out;
    keep("removed", removed);
}

TEST_F(JsonReport, EndedEarlyAndCouldNotStart) {
    TempDrive drive;
    drive.remove("WINDOWS/TORUMEK");
    const ProgramRun noStore = runTorumek({"--root", drive.root(), "--check", "--json"}, env());
    EXPECT_EQ(noStore.status, 2);
    keep("no-store", noStore);
    drive.mkdir("WINDOWS/TORUMEK");
    const ProgramRun noIni = runTorumek({"--root", drive.root(), "--check", "--json"}, env());
    EXPECT_EQ(noIni.status, 3);
    EXPECT_TRUE(has(noIni.out, "\"failure\":{\"step\":")) << noIni.out;
    keep("no-ini", noIni);
    const ProgramRun notFound = runTorumek({"--root", drive.root(), "--trace", "--json", "no-such-command"}, env());
    EXPECT_EQ(notFound.status, 2);
    keep("not-found", notFound);
}

TEST_F(JsonReport, TraceOnAPrefixGivesRegistryValuesOldAndNewSideBySide) {
    TempPrefix prefix;
    const std::string script =
        "sed -i 's/\"Version\"=\"8.0\"/\"Version\"=\"9.0\"\\n\"Path\"=\"C:\\\\\\\\\\\\\\\\App\"/' " +
        prefix.host("system.reg") + "; printf '[windows]\\r\\nrun=a.exe\\r\\n' > " +
        prefix.host("drive_c/windows/win.ini") + "; mkdir -p " + prefix.host("drive_c/users/u/AppData") +
        "; echo s > " + prefix.host("drive_c/users/u/AppData/s.dat") + "; exit 3";
    const ProgramRun r = runTorumek({"--root", prefix.prefix(), "--trace", "--json", "--", "sh", "-c", script}, env());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(has(r.out, "\"scope\":\"whole-drive\"")) << r.out;
    EXPECT_TRUE(has(r.out, "\"exit_status\":3")) << r.out;
    // Names and data read, with Wine's text beside them.
    const std::string wineKey =
        "\"key\":\"HKEY_LOCAL_MACHINE\\\\Software\\\\Wine\",\"key_wine\":"
        "\"HKEY_LOCAL_MACHINE\\\\\\\\Software\\\\\\\\Wine\"";
    EXPECT_TRUE(
        has(r.out, "{\"kind\":\"changed\"," + wineKey +
                       ",\"value\":\"Version\",\"value_wine\":\"\\\"Version\\\"\",\"type\":\"REG_SZ\","
                       "\"old\":\"\\\"8.0\\\"\",\"old_data\":\"8.0\",\"new\":\"\\\"9.0\\\"\",\"new_data\":\"9.0\"}"))
        << r.out;
    EXPECT_TRUE(has(r.out, "{\"kind\":\"added\"," + wineKey + ",\"value\":\"Path\"")) << r.out;
    EXPECT_TRUE(has(r.out, "\"path\":\"" + prefix.host("drive_c/users/u/AppData/s.dat") + "\"")) << r.out;
    EXPECT_TRUE(has(r.out, "\"section\":\"[windows]\",\"kind\":\"added\",\"text\":\"run=a.exe\"")) << r.out;
    // The undo file of the registry's changes is among the files the trace wrote.
    const std::size_t trace = r.out.find("A.CHK\",\"kind\":\"trace file\"}");
    ASSERT_NE(trace, std::string::npos) << r.out;
    const std::size_t stem = r.out.rfind('/', trace) + 1;
    EXPECT_TRUE(has(r.out, "{\"path\":\"" + prefix.host("drive_c/windows/torumek/" + r.out.substr(stem, trace - stem)) +
                               "A.REG\",\"kind\":\"undo file\"}"))
        << r.out;
    keep("trace", r);
}

// COMMAND's standard output goes to standard error: what it prints, a document of its own included, leaves
// the one document on standard output whole, also for a trace that ends early after COMMAND has run.
TEST_F(JsonReport, TraceWhoseCommandPrintsGivesOneDocument) {
    for (const bool ignoreListGone : {false, true}) {
        SCOPED_TRACE(ignoreListGone ? "the ignore list made a folder" : "a trace that went to its end");
        TempPrefix prefix;
        const std::string store = prefix.host("drive_c/windows/torumek");
        std::string script = "echo '{\"mode\":\"check\",\"status\":0}'; printf 'half {'; echo n > " +
                             prefix.host("drive_c/windows/n.txt");
        if (ignoreListGone) script += "; mkdir " + store + "/REGSKIP.TXT";
        const ProgramRun r =
            runTorumek({"--root", prefix.prefix(), "--trace", "--json", "--", "sh", "-c", script}, env());
        EXPECT_EQ(r.status, ignoreListGone ? 3 : 1) << r.err;
        EXPECT_EQ(r.out.rfind("{\"mode\":\"trace\",", 0), 0u) << r.out;
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
        EXPECT_TRUE(has(r.out, "\"path\":\"" + prefix.host("drive_c/windows/n.txt") + "\"")) << r.out;
        EXPECT_TRUE(has(r.err, "{\"mode\":\"check\",\"status\":0}\nhalf {")) << r.err;
        EXPECT_EQ(has(r.out, "\"not_done\":[{\"step\":\"reading the registry ignore list\",\"path\":\"" + store +
                                 "/REGSKIP.TXT\",\"reason\":\"not a regular file\",\"lacking\":"),
                  ignoreListGone)
            << r.out;
        keep(ignoreListGone ? "command-prints-ended-early" : "command-prints", r);
    }
}

// The report of a check whose check file went before the report could read it.
TEST_F(JsonReport, ACheckFileThatCannotBeReadIsNamed) {
    TempDrive drive;
    drive.write("WINDOWS/WIN.INI", "[windows]\r\nload=\r\n");
    drive.write("WINDOWS/SYSTEM.INI", "[boot]\r\nshell=progman.exe\r\n");
    ASSERT_FALSE(ChangeCheck(drive.ui(), drive.platform(), CheckMode::OnDemand).failure);
    drive.write("WINDOWS/WIN.INI", "[windows]\r\nload=x.exe\r\n");
    RunResult result = ChangeCheck(drive.ui(), drive.platform(), CheckMode::IniOnly);
    ASSERT_EQ(result.checkFiles.size(), 1u);
    drive.remove("WINDOWS/TORUMEK/W261220.chk");
    const std::string out = runJson({"check", drive.root(), std::nullopt, "2026-12-20T10:00:00+09:00"}, result,
                                    drive.fs(), {}, HostPath(drive.host("WINDOWS/TORUMEK")), {});
    EXPECT_TRUE(has(out, "\"kind\":\"check file\",\"read_error\":\"not found\"}")) << out;
    keep("unread-check-file", ProgramRun{3, out, "", false});
}

// The registry stage tells its own outcome beside the others', and its own failure after another stage's.
TEST_F(JsonReport, TheRegistryStageTellsItsOwnOutcome) {
    TempPrefix p;
    ASSERT_EQ(runTorumek({"--root", p.prefix(), "--check"}, env()).status, 0);
    const ProgramRun unchanged = runTorumek({"--root", p.prefix(), "--check", "--json"}, env());
    ASSERT_EQ(unchanged.status, 0) << unchanged.err;
    const std::string quiet = keep("unchanged", unchanged);
    EXPECT_EQ(fields(quiet, "stages[].stage").back(), hexOf("registry"));
    EXPECT_EQ(fields(quiet, "stages[].result").back(), hexOf("unchanged"));

    // A date file that is no file to read ends the directory stage; a registry file that is not Wine's
    // ends the registry stage with a failure of its own.
    const std::string dateFile = p.host("drive_c/windows/torumek/date.dat");
    std::filesystem::remove(dateFile);
    std::filesystem::create_directory(dateFile);
    p.write("system.reg", "REGEDIT4\r\n");
    const ProgramRun both = runTorumek({"--root", p.prefix(), "--check", "--json"}, env());
    ASSERT_EQ(both.status, 3) << both.err;
    const std::string report = keep("both", both);
    EXPECT_EQ(field(report, "failure.step"), hexOf("reading the date file"));
    EXPECT_EQ(fields(report, "stages[].result").back(), hexOf("failed"));
    EXPECT_EQ(fields(report, "stages[].failure.step").back(), hexOf("reading the registry file"));
    EXPECT_EQ(fields(report, "stages[].failure.path").back(), hexOf(p.host("system.reg")));
}

}  // namespace
}  // namespace torumek
