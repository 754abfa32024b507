// A registry stage that fails after an earlier stage ended the run: the
// failure line tells the first failure, the report the registry's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/program_run.h"
#include "support/temp_prefix.h"

namespace torumek {
namespace {

TEST(RegistryAfterAFailure, TheReportTellsTheRegistrysOwnFailure) {
    fixtures::TempPrefix p;
    const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};
    ASSERT_EQ(fixtures::runTorumek({"--root", p.prefix(), "--check"}, env).status, 0);
    // A date file that is no file to read ends the directory stage.
    const std::string dateFile = p.host("drive_c/windows/torumek/date.dat");
    ASSERT_TRUE(std::filesystem::exists(dateFile));
    std::filesystem::remove(dateFile);
    std::filesystem::create_directory(dateFile);
    p.write("system.reg", "REGEDIT4\r\n");

    const fixtures::ProgramRun run = fixtures::runTorumek({"--root", p.prefix(), "--check"}, env);
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    EXPECT_EQ(run.err.rfind("torumek: reading the date file: " + dateFile + ": ", 0), 0u) << run.err;
    EXPECT_NE(run.out.find("registry check ended early: reading the registry file: " + p.host("system.reg") +
                           ": not Wine's registry format"),
              std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace torumek
