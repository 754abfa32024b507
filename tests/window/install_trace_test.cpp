// The command line the window records an installer with, where it finds the program, and what it reads
// back from the trace's document.
#include "app/window/install_trace.h"

#include <gtest/gtest.h>

#include "app/window/install_layout.h"

#include "support/table_rows.h"

namespace torumek {
namespace {

struct KindCase {
    const char* name;
    const char* path;
    InstallerKind kind;
};

class InstallerKindOf : public ::testing::TestWithParam<KindCase> {};

// The same ending in another case must give the same kind, as setup.exe and SETUP.EXE do.
TEST_P(InstallerKindOf, TellsByTheEndingWithoutCase) { EXPECT_EQ(installerKind(GetParam().path), GetParam().kind); }

// Only the ending of the last path component counts, and it must match whole: .msix is not .msi,
// and the folder x.exe does not make readme a program. A file called just .exe has no name before
// its ending and is neither kind.
INSTANTIATE_TEST_SUITE_P(Cases, InstallerKindOf,
                         ::testing::Values(KindCase{"Program", "/tmp/setup.exe", InstallerKind::Program},
                                           KindCase{"ProgramInCapitals", "/tmp/SETUP.EXE", InstallerKind::Program},
                                           KindCase{"PackageMixedCase", "/tmp/a b/Setup.Msi", InstallerKind::Package},
                                           KindCase{"OtherEnding", "/tmp/setup.msix", InstallerKind::Neither},
                                           KindCase{"EndingAlone", "/tmp/.exe", InstallerKind::Neither},
                                           KindCase{"FolderNamedLikeOne", "/tmp/x.exe/readme", InstallerKind::Neither},
                                           KindCase{"EndingInside", "/tmp/x.exe.txt", InstallerKind::Neither}),
                         fixtures::rowName);

TEST(TraceCommandLine, RunsAProgramOrAPackageUnderWineWithThePathAsOneArgument) {
    // Holds spaces, quotes and shell syntax, and its ending is in capitals. It must come back
    // unchanged as the last element, with no quoting added, because the command is a list of
    // arguments and not a shell line.
    const std::string odd = "/tmp/a b/$(rm -rf x); -y `z`.MSI";
    EXPECT_EQ(traceCommandLine("/usr/bin/torumek", "/home/u/.wine/drive_c", odd),
              (std::vector<std::string>{"/usr/bin/torumek", "--root", "/home/u/.wine/drive_c", "--trace", "--json",
                                        "--", "wine", "msiexec", "/i", odd}));
    // A program goes straight to wine, without msiexec and /i. The -- comes before wine, which
    // keeps the recorded command apart from the options ahead of it.
    EXPECT_EQ(traceCommandLine("t", "/r", "/tmp/-setup.exe"),
              (std::vector<std::string>{"t", "--root", "/r", "--trace", "--json", "--", "wine", "/tmp/-setup.exe"}));
    // A path of neither kind gives an empty list, not a command cut short.
    EXPECT_TRUE(traceCommandLine("t", "/r", "/tmp/readme.txt").empty());
}

// The order matters: the program's own folder comes first, then the bin folder two levels up, so
// /usr/libexec/torumek/ leads to /usr/bin/.
TEST(CommandLineCandidates, BesideABuildTreeProgramAndInTheInstallPrefixBin) {
    EXPECT_EQ(commandLineCandidates("/usr/libexec/torumek/torumek-window"),
              (std::vector<std::string>{"/usr/libexec/torumek/torumek", "/usr/bin/torumek"}));
    EXPECT_EQ(commandLineCandidates("/src/build/torumek-window")[0], "/src/build/torumek");
}

// The document's own status and the command's exit status are separate values: the first document
// has status 1 while its command ended with 0.
TEST(TraceDocument, NamesTheTraceFileAndHowTheCommandEnded) {
    const std::optional<TraceOutcome> ran = readTraceDocument(
        R"({"mode":"trace","status":1,"drive":"/p/drive_c","scope":"whole-drive",)"
        R"("command":{"argv":["wine","msiexec","/i","/tmp/r.msi"],"exit_status":0,"signal":null},"files":[],)"
        R"("written":[{"path":"/p/drive_c/windows/torumek/T270104B.REG","kind":"undo file"},)"
        R"({"path":"/p/drive_c/windows/torumek/T270104B.CHK","kind":"trace file"}]})");
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->status, 1);
    // The undo file stands first in the written list, so the trace file has to be picked by its
    // kind and not by its position.
    EXPECT_EQ(ran->file, "/p/drive_c/windows/torumek/T270104B.CHK");
    EXPECT_TRUE(ran->commandRan);
    EXPECT_EQ(ran->commandStatus, 0);
    EXPECT_EQ(ran->commandSignal, std::nullopt);
    EXPECT_EQ(ran->failure, "");

    // Ended by signal 9, so exit_status is null and reads as no value, not as 0. With nothing
    // written there is no file, and the failure text joins step, path and reason with colons.
    const std::optional<TraceOutcome> killed = readTraceDocument(
        R"({"mode":"trace","status":3,"command":{"argv":["wine","x.exe"],"exit_status":null,"signal":9},)"
        R"("written":[],"failure":{"step":"writing the trace file","path":"/s/T.CHK","reason":"No space left"}})");
    ASSERT_TRUE(killed);
    EXPECT_EQ(killed->file, std::nullopt);
    EXPECT_EQ(killed->commandStatus, std::nullopt);
    EXPECT_EQ(killed->commandSignal, 9);
    EXPECT_EQ(killed->failure, "writing the trace file: /s/T.CHK: No space left");

    // There is no command object here, and that is what makes commandRan false. The reason already
    // begins with wine:, so joining it after the path wine gives that word twice.
    const std::optional<TraceOutcome> notStarted =
        readTraceDocument(R"({"mode":"trace","status":2,"failure":{"step":"finding the command","path":"wine",)"
                          R"("reason":"wine: command not found"}})");
    ASSERT_TRUE(notStarted);
    EXPECT_FALSE(notStarted->commandRan);
    EXPECT_EQ(notStarted->failure, "finding the command: wine: wine: command not found");
}

// In turn: empty text, a plain message, another mode, a trace without a status, an array around a
// valid object, and an object missing its closing brace. The text is added to a failure because
// the loop would not otherwise show which one it was.
TEST(TraceDocument, AnythingElseIsNone) {
    for (const char* text : {"", "torumek: trace of: wine", R"({"mode":"check","status":0})", R"({"mode":"trace"})",
                             R"([{"mode":"trace","status":0}])", R"({"mode":"trace","status":0)"})
        EXPECT_EQ(readTraceDocument(text), std::nullopt) << text;
}

}  // namespace
}  // namespace torumek
