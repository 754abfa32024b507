// An INI file the trace cannot read after the command: the report names why
// (here its size), not a guess at what the file was. The read error of a
// file the user may not read is in the owner tests, which run as its user.
#include <gtest/gtest.h>

#include <string>

#include "cli/program_run.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

TEST(TraceUnreadIniFile, IsReportedWithItsReason) {
    fixtures::TempDrive d;
    d.write("WINDOWS/WIN.INI", "[windows]\r\n");
    d.write("WINDOWS/SYSTEM.INI", "[boot]\r\n");
    d.write("WINDOWS/CONTROL.INI", "[current]\r\ncolor schemes=Windows Default\r\n");
    const fixtures::ProgramRun r =
        fixtures::runTorumek({"--root", d.root(), "--trace", "--", "sh", "-c",
                              "head -c 5000000 /dev/zero | tr '\\0' x >> WINDOWS/CONTROL.INI"},
                             {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"}, d.root());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("INI file " + d.host("WINDOWS/CONTROL.INI") +
                         "\n  (cannot be read after: over the 4 MB limit; not compared line by line)\n"),
              std::string::npos)
        << r.out;
}

}  // namespace
}  // namespace torumek
