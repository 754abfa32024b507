// --trace on a prefix's registry files, by the registry check's rules: Wine's own rewrites and the user's
// REGSKIP.TXT left out and counted, the registry for a person on standard output and as Wine writes it in
// the trace file, and the undo file beside it with the command that applies it.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cli/program_run.h"
#include "support/table_rows.h"
#include "support/temp_prefix.h"

namespace torumek {
namespace {

using fixtures::ProgramRun;
using fixtures::runTorumek;
using fixtures::TempPrefix;

const std::vector<std::string> kEnv{"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8", "HOME=/nonexistent"};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string kDisplayClass =
    "System\\\\CurrentControlSet\\\\Control\\\\Class\\\\{4D36E968-E325-11CE-BFC1-08002BE10318}\\\\0000";
const std::string kDriverRule =
    "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Class\\{4D36E968-E325-11CE-BFC1-08002BE10318}\\0000] "
    "\"DriverDateData\"";

// The ASCII text of a UTF-16LE file after its byte-order mark; any other unit as "?".
std::string asciiOfUtf16le(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        out += bytes[i + 1] == 0 && static_cast<unsigned char>(bytes[i]) < 0x80 ? bytes[i] : '?';
    return out;
}

class TraceRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        prefix_.write("system.reg", fixtures::wineRegistry("REGISTRY\\\\Machine",
                                                           "[" + kDisplayClass +
                                                               "] 1797740845\n\"DriverDateData\"=hex:01,02\n\n"
                                                               "[Software\\\\Wine] 1797740845\n\"Noise\"=\"1\"\n"
                                                               "\"Version\"=\"8.0\"\n"));
        prefix_.write("drive_c/windows/torumek/REGSKIP.TXT",
                      "my own\r\n[HKEY_LOCAL_MACHINE\\Software\\Wine] \"Noise\"\r\n");
    }

    // A trace whose command edits system.reg with these sed expressions.
    ProgramRun trace(const std::vector<std::string>& edits, bool json = false) {
        std::string script = "sed -i";
        for (const std::string& e : edits) script += " -e '" + e + "'";
        script += " " + prefix_.host("system.reg");
        std::vector<std::string> args{"--root", prefix_.prefix(), "--trace"};
        if (json) args.push_back("--json");
        args.insert(args.end(), {"--", "sh", "-c", script});
        return runTorumek(args, kEnv);
    }

    std::set<std::string> storeNames(const std::string& extension) const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(prefix_.host("drive_c/windows/torumek")))
            if (e.path().extension() == extension) names.insert(e.path().filename().string());
        return names;
    }

    std::string storeHost(const std::string& name) const { return prefix_.host("drive_c/windows/torumek/" + name); }

    TempPrefix prefix_;
};

const char* const kDriverEdit = "s/hex:01,02/hex:03,04/";
const char* const kNoiseEdit = "s/\"Noise\"=\"1\"/\"Noise\"=\"2\"/";

TEST_F(TraceRegistry, ReportsForAPersonKeepsWinesFormInItsFileAndWritesTheUndoFile) {
    const ProgramRun r =
        trace({kDriverEdit, kNoiseEdit, "s/\"Version\"=\"8.0\"/\"Version\"=\"9.0\"\\n\"Count\"=dword:00000007/"});
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(
        has(r.out, "  更新 =[HKEY_LOCAL_MACHINE\\Software\\Wine] \"Version\" = REG_SZ \"9.0\" (was REG_SZ \"8.0\")\n"))
        << r.out;
    EXPECT_TRUE(has(r.out, "  追加 =[HKEY_LOCAL_MACHINE\\Software\\Wine] \"Count\" = REG_DWORD 0x00000007 (7)\n"))
        << r.out;
    // The old side of the updated value is on its line, not among the deletions.
    EXPECT_FALSE(has(r.out, "削除 =")) << r.out;
    EXPECT_TRUE(has(r.out, "registry: 1 change left out by the rule " + kDriverRule + " (built in)\n")) << r.out;
    EXPECT_TRUE(has(r.out, "registry: 1 change left out by the rule [HKEY_LOCAL_MACHINE\\Software\\Wine] \"Noise\" (" +
                               storeHost("REGSKIP.TXT") + ")\n"))
        << r.out;

    const std::set<std::string> traces = storeNames(".CHK");
    ASSERT_EQ(traces.size(), 1u);
    const std::string stem = traces.begin()->substr(0, 8);
    EXPECT_EQ(storeNames(".REG"), std::set<std::string>{stem + ".REG"});
    // The trace file keeps the lines as Wine writes them, as the registry check file does ("追加 =" in CP932).
    const std::string kept = prefix_.readStore(stem + ".CHK");
    EXPECT_TRUE(has(kept, "  \x92\xc7\x89\xc1 =[HKEY_LOCAL_MACHINE\\\\Software\\\\Wine] \"Count\"=dword:00000007\r\n"))
        << kept;
    // What was left out is no line of the file's registry; only the notes name it, by its rule.
    EXPECT_FALSE(has(kept, "\\\\0000] \"DriverDateData\"")) << kept;
    EXPECT_FALSE(has(kept, "\\\\Wine] \"Noise\"")) << kept;
    EXPECT_TRUE(has(kept, "registry: 1 change left out by the rule " + kDriverRule + " (built in)\r\n")) << kept;
    EXPECT_TRUE(has(r.out, "undo file " + storeHost(stem + ".REG") +
                               "; to put the registry back as it was: WINEPREFIX='" + prefix_.prefix() +
                               "' wine regedit /s 'C:\\WINDOWS\\TORUMEK\\" + stem + ".REG'\n"))
        << r.out;

    const std::string undo = asciiOfUtf16le(prefix_.readStore(stem + ".REG"));
    EXPECT_EQ(undo.rfind("Windows Registry Editor Version 5.00\r\n", 0), 0u) << undo;
    EXPECT_TRUE(has(undo, "\r\n[HKEY_LOCAL_MACHINE\\Software\\Wine]\r\n")) << undo;
    EXPECT_TRUE(has(undo, "\r\n\"Version\"=\"8.0\"\r\n")) << undo;
    EXPECT_TRUE(has(undo, "\"Count\"=-\r\n")) << undo;
    EXPECT_FALSE(has(undo, "Noise")) << undo;
    EXPECT_FALSE(has(undo, "DriverDateData")) << undo;
}

TEST_F(TraceRegistry, OnlyLeftOutChangesAreNoChangeAndWriteNoUndoFile) {
    const ProgramRun changed = trace({"s/\"Version\"=\"8.0\"/\"Version\"=\"9.0\"/"});
    ASSERT_EQ(changed.status, 1) << changed.err;
    const std::set<std::string> undoFiles = storeNames(".REG");
    ASSERT_EQ(undoFiles.size(), 1u);
    const std::string first = undoFiles.begin()->substr(0, 8);
    // An undo file left without its trace file still holds its day's letter.
    std::filesystem::remove(storeHost(first + ".CHK"));

    const ProgramRun r = trace({kDriverEdit, kNoiseEdit}, true);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, "\"registry\":[]")) << r.out;
    EXPECT_FALSE(has(r.out, "\"kind\":\"undo file\"")) << r.out;
    EXPECT_EQ(storeNames(".REG"), undoFiles);
    const std::set<std::string> traces = storeNames(".CHK");
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces.begin()->substr(0, 8), first);
    const std::string kept = prefix_.readStore(*traces.begin());
    EXPECT_TRUE(has(kept, "no change\r\n")) << kept;
    EXPECT_TRUE(has(kept, "registry: 1 change left out by the rule " + kDriverRule + " (built in)\r\n")) << kept;
}

// What the trace cannot do once COMMAND has run, made so by COMMAND itself: the report still holds the
// file, the INI line and the registry where it could be compared, and names what it could not do.
struct AfterCommandRow {
    const char* label;
    std::string script;  // "{store}" and "{prefix}" stand for their host paths
    std::string step, path, reason, lacking;
    bool registryCompared;
    bool traceFileWritten;
};

void PrintTo(const AfterCommandRow& row, std::ostream* os) { *os << row.label; }

std::string filledIn(std::string text, const TempPrefix& prefix) {
    for (const auto& [name, value] :
         {std::pair<std::string, std::string>{"{store}", prefix.host("drive_c/windows/torumek")},
          {"{prefix}", prefix.prefix()}})
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name))
            text.replace(at, name.size(), value);
    return text;
}

class TraceEndsAfterCommand : public TraceRegistry, public ::testing::WithParamInterface<AfterCommandRow> {};

TEST_P(TraceEndsAfterCommand, StillReportsWhatItFoundAndNamesWhatItCouldNotDo) {
    const AfterCommandRow& row = GetParam();
    const std::string script =
        "sed -i 's/\"Version\"=\"8.0\"/\"Version\"=\"9.0\"/' {prefix}/system.reg; "
        "printf '[windows]\\r\\nrun=a.exe\\r\\n' > {prefix}/drive_c/windows/win.ini; "
        "echo a > {prefix}/drive_c/windows/a.txt; " +
        row.script;
    const ProgramRun r =
        runTorumek({"--root", prefix_.prefix(), "--trace", "--", "sh", "-c", filledIn(script, prefix_)}, kEnv);
    const std::string path = filledIn(row.path, prefix_);
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    EXPECT_EQ(r.err, "torumek: " + row.step + ": " + path + ": " + row.reason + "\n");
    EXPECT_TRUE(has(r.out, "追加 =" + prefix_.host("drive_c/windows/a.txt") + "  ")) << r.out;
    EXPECT_TRUE(has(r.out, "  [windows] 追加 =run=a.exe\n")) << r.out;
    EXPECT_EQ(has(r.out, "  更新 =[HKEY_LOCAL_MACHINE\\Software\\Wine] \"Version\" = REG_SZ \"9.0\""),
              row.registryCompared)
        << r.out;
    const std::string notDone = "not done: " + row.step + ": " + path + ": " + row.reason + " (" + row.lacking + ")\n";
    EXPECT_TRUE(has(r.out, notDone)) << r.out;
    // The undo file is named only where it was written.
    EXPECT_EQ(has(r.out, "\nundo file "), row.registryCompared && row.traceFileWritten) << r.out;
    const std::set<std::string> traces = storeNames(".CHK");
    ASSERT_EQ(traces.size(), row.traceFileWritten ? 1u : 0u);
    if (row.traceFileWritten) {
        EXPECT_TRUE(has(r.out, "trace file " + storeHost(*traces.begin()) + "\n")) << r.out;
        const std::string kept = prefix_.readStore(*traces.begin());
        EXPECT_TRUE(has(kept, notDone.substr(0, notDone.size() - 1) + "\r\n")) << kept;
    }
}

INSTANTIATE_TEST_SUITE_P(
    TraceRegistry, TraceEndsAfterCommand,
    ::testing::Values(AfterCommandRow{"ignore list made a folder",
                                      "rm {store}/REGSKIP.TXT && mkdir {store}/REGSKIP.TXT",
                                      "reading the registry ignore list", "{store}/REGSKIP.TXT", "not a regular file",
                                      "the registry is not compared", false, true},
                      AfterCommandRow{"user.reg made a FIFO", "rm {prefix}/user.reg && mkfifo {prefix}/user.reg",
                                      "reading the registry file", "{prefix}/user.reg", "not a regular file",
                                      "its changes are not compared", true, true},
                      AfterCommandRow{"store lock made a folder",
                                      "rm -f {store}/.torumek.lock && mkdir {store}/.torumek.lock",
                                      "taking the store lock", "{store}/.torumek.lock", "Is a directory",
                                      "no trace file or undo file is written", true, false}),
    fixtures::rowLabel<AfterCommandRow>);

}  // namespace
}  // namespace torumek
