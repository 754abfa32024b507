// A WIN.INI line too long for the report: the check file holds it whole,
// and the report says why it shows none of the check file's lines.
#include <gtest/gtest.h>

#include <string>

#include "cli/program_run.h"
#include "platform/cp932.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

using testing::crlf;
using testing::ProgramRun;
using testing::runTorumek;
using testing::TempDrive;

TEST(Command, ACheckFileTooLargeForTheReportIsNamedAndSaidSo) {
    TempDrive d;
    d.write("WINDOWS/WIN.INI", crlf({"[windows]"}));
    d.write("WINDOWS/SYSTEM.INI", crlf({"[boot]"}));
    const std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
    ASSERT_EQ(runTorumek({"--root", d.root(), "--check"}, env).status, 0);
    const std::string line = "load=" + std::string(65 << 20, 'x');
    d.write("WINDOWS/WIN.INI", crlf({"[windows]", line}));

    const ProgramRun run = runTorumek({"--root", d.root(), "--check", "--no-dirs"}, env);
    ASSERT_EQ(run.status, 1) << run.err;
    const std::string store = "check file " + d.host("WINDOWS/TORUMEK/");
    const std::size_t named = run.out.find(store + "W");
    ASSERT_NE(named, std::string::npos) << run.out;
    const std::string name = run.out.substr(named + store.size(), 11);
    EXPECT_NE(run.out.find(name + "\n  (larger than 64 MB: not shown)\n"), std::string::npos) << run.out;
    EXPECT_LT(run.out.size(), 4096u);
    EXPECT_TRUE(d.readStore(name).find("\r\n" + sj("追加 =") + line + "\r\n") != std::string::npos);
}

}  // namespace
}  // namespace torumek
