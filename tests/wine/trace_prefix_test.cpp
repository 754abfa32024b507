// --trace around a real installer on a real Wine prefix: an MSI built by wixl that puts files under
// Program Files, into windows and system32, a registry key with values and an INI entry, installed and
// removed by Wine's msiexec. wixl has no IniFile element: the table and its two actions are added to the
// package with msibuild, as an authoring tool would write them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/cp932.h"
#include "registry/registry_compare.h"
#include "registry/registry_ignore.h"
#include "support/temp_drive.h"
#include "wine/wine_run.h"

namespace fs = std::filesystem;

namespace torumek {
namespace {

using fixtures::Outcome;
using fixtures::run;
using fixtures::writeHostFile;

// The package has three components, one for each target folder, all marked Win64 so that files go
// to system32 and values to Software itself, not to the 32-bit places. The component id App is
// also named by the IniFile row in buildPackage(), and the two must agree.
const char* const kPackage = R"(<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="TmTrace" Language="1033" Version="1.0.0" Manufacturer="Tm"
           UpgradeCode="12345678-1234-1234-1234-123456789012">
    <Package InstallerVersion="200" Compressed="yes" InstallScope="perMachine"/>
    <Media Id="1" Cabinet="t.cab" EmbedCab="yes"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="APPDIR" Name="TmTrace">
          <Component Id="App" Guid="11111111-2222-3333-4444-555555555555" Win64="yes">
            <File Id="AppFile" Name="tmapp.txt" Source="tmapp.txt"/>
            <RegistryKey Root="HKLM" Key="Software\TmTrace">
              <RegistryValue Name="Path" Type="string" Value="C:\TmTrace"/>
              <RegistryValue Name="Level" Type="integer" Value="7"/>
            </RegistryKey>
          </Component>
        </Directory>
      </Directory>
      <Directory Id="WindowsFolder">
        <Component Id="WinFile" Guid="11111111-2222-3333-4444-555555555556" Win64="yes">
          <File Id="WinTxt" Name="tmwin.txt" Source="tmwin.txt"/>
        </Component>
      </Directory>
      <Directory Id="System64Folder">
        <Component Id="SysFile" Guid="11111111-2222-3333-4444-555555555557" Win64="yes">
          <File Id="SysDll" Name="tmsys.dll" Source="tmsys.dll"/>
        </Component>
      </Directory>
    </Directory>
    <Feature Id="Main" Level="1">
      <ComponentRef Id="App"/><ComponentRef Id="WinFile"/><ComponentRef Id="SysFile"/>
    </Feature>
  </Product>
</Wix>
)";

class TracedInstaller : public fixtures::WinePrefixSuite<TracedInstaller> {
protected:
    static void SetUpTestSuite() {
        bootSuite({"wine", "wineboot", "wineserver", "wixl", "msibuild", "msiinfo"}, "/tmp/torumek-trace-XXXXXX",
                  "scripts/install-wine, scripts/install-deps test", "the traces of a real installer are skipped");
        // The package is built only after a good start of the prefix, since it needs the suite's
        // folder and tools. An error text from buildPackage() becomes the failure of the suite,
        // and an empty one leaves it in order.
        if (skipReason_.empty() && failure_.empty()) failure_ = buildPackage();
    }

    static std::string buildPackage() {
        std::string built = fixtures::buildMsi(
            dir_, "t", kPackage, {{"tmapp.txt", "app\n"}, {"tmwin.txt", "win\n"}, {"tmsys.dll", "MZ sys\n"}});
        if (!built.empty()) return built;
        return fixtures::addIniFileTable(dir_, "t", "Ini1\twin.ini\tWindowsFolder\tTmTrace\tEnabled\t1\t0\tApp\r\n");
    }

    // The trace sets WINEPREFIX for its command itself: trace() leaves wineEnv()'s out on purpose.
    static Outcome trace(const std::vector<std::string>& command, bool json = false) {
        // Builds, for example, torumek --root PREFIX --trace -- wine msiexec /i FILE /qn. The
        // result's status is that of torumek, while the status of the traced command stands in the
        // report's text.
        std::vector<std::string> argv{(fs::read_symlink("/proc/self/exe").parent_path() / "torumek").string(), "--root",
                                      prefix_, "--trace"};
        if (json) argv.push_back("--json");
        // The "--" ends torumek's own options, so whatever follows belongs to the traced command.
        argv.push_back("--");
        argv.insert(argv.end(), command.begin(), command.end());
        // Wine's debug messages are turned off because the tests read the output line by line. The
        // empty display variables keep Wine from opening windows on the desktop of whoever runs
        // the tests.
        return run(argv, {{"WINEDEBUG", "-all"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, dir_);
    }

    // Gives the host path with forward slashes, the form in which the report names files, so it
    // can be compared with the report directly.
    static std::string drive(const std::string& rel) { return prefix_ + "/drive_c/" + rel; }
};

// The files are kept as sets, so their order in the report does not matter. The INI and registry
// lines are vectors, which keep order and repeats, so a line reported twice would show.
struct Lines {
    std::set<std::string> added, deleted, changed;  // host paths of the file lines
    std::vector<std::string> ini, registry;         // the indented lines under "INI file" and "registry"
};

Lines reportLines(const std::string& output) {
    Lines l;
    const std::string added = "追加 =", deleted = "削除 =", updated = "更新 =";
    // Points to the list that takes the indented lines, and changes only at a heading. Until the
    // first heading it is null and indented lines are passed over.
    std::vector<std::string>* block = nullptr;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        // A last line without a newline is still read, and start then moves past the end, which
        // stops the loop.
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        // The path runs from the tag to the first double space: "追加 =/p/Program Files/a.txt  ..."
        // gives "/p/Program Files/a.txt", as a single space does not end it. If there is no double
        // space, the length is far too large and substr() stops at the end of the line.
        auto pathOf = [&](const std::string& tag) { return line.substr(tag.size(), line.find("  ") - tag.size()); };
        // rfind() with position 0 can match only at the beginning, so this tests how the line
        // starts. The rest of an INI heading names the file and is dropped, which puts the lines
        // of all INI files into one list.
        if (line.rfind("INI file ", 0) == 0) {
            block = &l.ini;
        } else if (line == "registry") {
            block = &l.registry;
        } else if (line.rfind("  ", 0) == 0 && block) {
            // The two spaces of the indent are cut off, so a test compares with "[TmTrace] 追加
            // =Enabled=1" and not with its indented form.
            block->push_back(line.substr(2));
        } else if (line.rfind(added, 0) == 0) {
            l.added.insert(pathOf(added));
        } else if (line.rfind(deleted, 0) == 0) {
            l.deleted.insert(pathOf(deleted));
        } else if (line.rfind(updated, 0) == 0) {
            l.changed.insert(pathOf(updated));
        }
    }
    return l;
}

// A search for a part of a line, for callers that do not care what follows it. An empty list gives
// false.
bool anyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// The copy of the package that msiexec keeps in windows/Installer, under a name of its own choosing.
std::set<std::string> withoutCachedPackage(std::set<std::string> paths, const std::string& installerDir) {
    // erase() returns the element after the one removed, so the loop must not step on by itself in
    // that case. The set is a copy, and the caller's own stays complete for later comparisons. The
    // length test keeps size() - 4 from going below zero.
    for (auto it = paths.begin(); it != paths.end();)
        it = it->rfind(installerDir, 0) == 0 && it->size() > 4 && it->substr(it->size() - 4) == ".msi" ? paths.erase(it)
                                                                                                       : std::next(it);
    return paths;
}

TEST_F(TracedInstaller, InstallAndUninstallReportExactlyTheirFilesIniLineAndRegistryValues) {
    const Outcome installed = trace({"wine", "msiexec", "/i", dir_ + "/t.msi", "/qn"});
    // Status 1 says that the trace found changes. Whether msiexec itself succeeded is read from
    // the report's line on the command's exit status.
    ASSERT_EQ(installed.status, 1) << installed.output;
    EXPECT_NE(installed.output.find("command exit status: 0\n"), std::string::npos) << installed.output;
    const Lines in = reportLines(installed.output);
    const std::string installerDir = drive("windows/Installer/");
    // The package's three files and the copy that msiexec keeps. With this count, the comparison
    // below also proves that exactly one cached package was taken out.
    EXPECT_EQ(in.added.size(), 4u) << installed.output;
    EXPECT_EQ(withoutCachedPackage(in.added, installerDir),
              (std::set<std::string>{drive("Program Files/TmTrace/tmapp.txt"), drive("windows/system32/tmsys.dll"),
                                     drive("windows/tmwin.txt")}))
        << installed.output;
    // win.ini is there before the install, so the new entry shows as a changed file and not as an
    // added one.
    EXPECT_EQ(in.changed, std::set<std::string>{drive("windows/win.ini")}) << installed.output;
    EXPECT_EQ(in.deleted, std::set<std::string>{}) << installed.output;
    // The section is new too, so its header has a line of its own before the key. The comparison
    // is exact, and a third line would fail it.
    EXPECT_EQ(in.ini, (std::vector<std::string>{"追加 =[TmTrace]", "[TmTrace] 追加 =Enabled=1"})) << installed.output;
    // The registry for a person: single backslashes, types by name.
    EXPECT_TRUE(anyContains(in.registry, "追加 =[HKEY_LOCAL_MACHINE\\Software\\TmTrace]")) << installed.output;
    EXPECT_TRUE(
        anyContains(in.registry, "追加 =[HKEY_LOCAL_MACHINE\\Software\\TmTrace] \"Path\" = REG_SZ \"C:\\TmTrace\""))
        << installed.output;
    EXPECT_TRUE(
        anyContains(in.registry, "追加 =[HKEY_LOCAL_MACHINE\\Software\\TmTrace] \"Level\" = REG_DWORD 0x00000007 (7)"))
        << installed.output;
    // Every other line is what msiexec records of the package; nothing is updated or deleted, and Wine's
    // own rewrites are left out.
    const std::string machine = "追加 =[HKEY_LOCAL_MACHINE\\Software\\";
    for (const std::string& line : in.registry) {
        bool ours = false;
        // "TmTrace]" carries its bracket, so a key that merely begins with that name does not
        // pass. The others stop at a backslash or an open brace and let through whatever lies
        // below them. As machine begins with the tag for added lines, an updated or deleted line
        // fails here.
        for (const char* key : {"TmTrace]", "Classes\\Installer\\", "Microsoft\\Windows\\CurrentVersion\\Installer\\",
                                "Microsoft\\Windows\\CurrentVersion\\Uninstall\\{"})
            ours = ours || line.rfind(machine + key, 0) == 0;
        // The line of the Installer key itself has a bracket where the entry above wants a
        // backslash, so it needs this comparison of its own.
        ours = ours || line == machine + "Classes\\Installer]";
        EXPECT_TRUE(ours) << "not the package's: " << line;
    }
    // The waiting for the registry to be saved said so, on standard error.
    EXPECT_NE(installed.output.find("torumek: waiting for the wineserver of " + prefix_), std::string::npos)
        << installed.output;

    const Outcome removed = trace({"wine", "msiexec", "/x", dir_ + "/t.msi", "/qn"});
    ASSERT_EQ(removed.status, 1) << removed.output;
    const Lines out = reportLines(removed.output);
    // Compared with the full set of the install, cached package included: the removal must delete
    // all four files under the very names that were added.
    EXPECT_EQ(out.deleted, in.added) << removed.output;
    EXPECT_EQ(out.added, std::set<std::string>{}) << removed.output;
    EXPECT_EQ(out.changed, std::set<std::string>{drive("windows/win.ini")}) << removed.output;
    // Wine's profile code leaves the emptied section's header.
    EXPECT_EQ(out.ini, std::vector<std::string>{"[TmTrace] 削除 =Enabled=1"}) << removed.output;
    EXPECT_TRUE(
        anyContains(out.registry, "削除 =[HKEY_LOCAL_MACHINE\\Software\\TmTrace] \"Path\" = REG_SZ \"C:\\TmTrace\""))
        << removed.output;
    // Only lines that end in "]", those of keys, are refused. A value that the removal writes is
    // allowed.
    for (const std::string& line : out.registry)
        EXPECT_FALSE(line.rfind("追加 =[", 0) == 0 && line.back() == ']') << "a key added by a removal: " << line;
}

TEST_F(TracedInstaller, AWineStartThatDoesNothingReportsNoChange) {
    const Outcome nothing = trace({"wine", "cmd", "/c", "exit"});
    EXPECT_EQ(nothing.status, 0) << nothing.output;
    // The newlines on both sides make this a whole line of the report, not a part of some other
    // text.
    EXPECT_NE(nothing.output.find("\nno change\n"), std::string::npos) << nothing.output;
    const Lines l = reportLines(nothing.output);
    EXPECT_EQ(l.added, std::set<std::string>{}) << nothing.output;
    EXPECT_EQ(l.deleted, std::set<std::string>{}) << nothing.output;
    EXPECT_EQ(l.changed, std::set<std::string>{}) << nothing.output;
    EXPECT_EQ(l.ini, std::vector<std::string>{}) << nothing.output;
    // What Wine rewrites at every start is left out, by the registry check's own rule.
    EXPECT_EQ(l.registry, std::vector<std::string>{}) << nothing.output;
    // With no change there is nothing to put back, so the report must not name an undo file.
    EXPECT_EQ(nothing.output.find("undo file "), std::string::npos) << nothing.output;
}

TEST_F(TracedInstaller, JsonOfATraceMatchesTheSchema) {
    // The ">" reaches cmd as an argument of its own and cmd does the redirection, as no host shell
    // takes part. The new file gives the document an added path to report.
    const Outcome r = trace({"wine", "cmd", "/c", "echo", "x", ">", "C:\\windows\\tmjson.txt"}, true);
    ASSERT_LE(r.status, 1) << r.output;
    // Standard error (the waiting line) shares the output here; the document is the line that opens "{".
    const std::size_t open = r.output.rfind('{', 0) == 0 ? 0 : r.output.find("\n{") + 1;
    // For "waiting\n{...}\n" the search finds the newline at 7 and open is 8. The length is
    // counted up to and including the newline that ends the document, so nothing printed after it
    // gets into the file to be validated.
    const std::string document = r.output.substr(open, r.output.find('\n', open) + 1 - open);
    EXPECT_NE(document.find("\"kind\":\"added\",\"path\":\"" + drive("windows/tmjson.txt") + "\""), std::string::npos)
        << r.output;
    writeHostFile(dir_ + "/trace.json", document);
    const Outcome valid = run({"python3", TORUMEK_REPORT_VALIDATOR, TORUMEK_REPORT_SCHEMA, dir_ + "/trace.json"}, {});
    // These two statuses mean that the validation could not be done: 127 is the usual one for a
    // command not found, and 77 the usual one for a skipped test. The search for the added path
    // above has been made by then and still counts.
    if (valid.status == 77 || valid.status == 127) GTEST_SKIP() << "no schema validator: " << valid.output;
    EXPECT_EQ(valid.status, 0) << valid.output;
}

TEST_F(TracedInstaller, ACommandThatDoesNotExistGivesStatusTwo) {
    const Outcome r = trace({"no-such-wine-program"});
    // Status 2 keeps a command that could not be started apart from a trace that ran and found
    // changes, which gives 1.
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("torumek: no-such-wine-program: command not found"), std::string::npos) << r.output;
}

// A wineserver kept alive past the trace's wait (as another Wine program left open keeps it): the report
// still lists the files and INI lines COMMAND changed, says the registry was not compared, and ends with 3.
TEST_F(TracedInstaller, AWineserverThatOutlivesTheWaitLeavesTheRegistryOutAndReportsTheRest) {
    const Outcome r = trace({"sh", "-c",
                             "wineserver -p300 && wine cmd /c echo x '>' 'C:\\windows\\tmlast.txt' && "
                             "printf '[TmLast]\\r\\nKept=1\\r\\n' >> '" +
                                 drive("windows/win.ini") + "'"});
    run({"wineserver", "-k"}, wineEnv());
    run({"wineserver", "-w"}, wineEnv());
    EXPECT_EQ(r.status, 3) << r.output;
    EXPECT_NE(r.output.find("command exit status: 0\n"), std::string::npos) << r.output;
    const Lines l = reportLines(r.output);
    EXPECT_TRUE(l.added.count(drive("windows/tmlast.txt"))) << r.output;
    EXPECT_TRUE(anyContains(l.ini, "[TmLast] 追加 =Kept=1")) << r.output;
    EXPECT_EQ(l.registry, std::vector<std::string>{}) << r.output;
    const std::string said = "waiting for the wineserver: " + prefix_ + ": it did not end within 120 s";
    EXPECT_NE(r.output.find("\nnot done: " + said + " (the registry is not compared)\n"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("torumek: " + said + "\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("undo file "), std::string::npos) << r.output;
    // The report is kept in the store all the same, with what it could not do.
    const std::size_t named = r.output.find("trace file ");
    ASSERT_NE(named, std::string::npos) << r.output;
    const std::string kept =
        fixtures::readHostFile(r.output.substr(named + 11, r.output.find('\n', named) - named - 11));
    EXPECT_NE(kept.find("not done: " + said + " (the registry is not compared)\r\n"), std::string::npos) << kept;
}

// Runs last of the suite: it leaves the package's files behind, and takes them off at its end.
TEST_F(TracedInstaller, TheUndoFileOfAnInstallsTracePutsTheRegistryBackValueByValue) {
    // The traces before this one waited for the wineserver, so the files on disk hold the whole
    // registry and can serve as the state to return to.
    const std::string systemBefore = fixtures::readHostFile(prefix_ + "/system.reg");
    const std::string userBefore = fixtures::readHostFile(prefix_ + "/user.reg");
    const Outcome installed = trace({"wine", "msiexec", "/i", dir_ + "/t.msi", "/qn"});
    ASSERT_EQ(installed.status, 1) << installed.output;
    const std::string named = "wine regedit /s 'C:\\WINDOWS\\TORUMEK\\";
    const std::size_t at = installed.output.find(named);
    ASSERT_NE(at, std::string::npos) << installed.output;
    // Twelve characters follow the folder: eight of the name and the four of ".REG". The eight are
    // needed again below, as the trace file has the same name with .CHK.
    const std::string undo = installed.output.substr(at + named.size(), 12);
    // The trace file's name with ".REG".
    EXPECT_EQ(undo.substr(8), ".REG") << undo;
    EXPECT_NE(installed.output.find("trace file " + drive("windows/torumek/" + undo.substr(0, 8) + ".CHK")),
              std::string::npos)
        << installed.output;
    // The whole line is expected, from the path of the undo file to the closing quote and newline.
    // The command in it names the prefix by WINEPREFIX, so it can be pasted into a shell as it
    // stands.
    EXPECT_NE(installed.output.find("undo file " + drive("windows/torumek/" + undo) +
                                    "; to put the registry back as "
                                    "it was: WINEPREFIX='" +
                                    prefix_ + "' " + named + undo + "'\n"),
              std::string::npos)
        << installed.output;

    // The undo file is applied by a plain run and not inside a trace, so wineEnv() has to name the
    // prefix here.
    const Outcome applied = run({"wine", "regedit", "/s", "C:\\WINDOWS\\TORUMEK\\" + undo}, wineEnv());
    ASSERT_EQ(applied.status, 0) << applied.output;
    // Wine writes the registry files at the latest when its server ends. Without this wait the
    // comparison below could read them as they were before the undo.
    run({"wineserver", "-w"}, wineEnv());
    const std::vector<RegistryIgnoreRule> rules = shippedRegistryIgnoreRules();
    for (const auto& [before, file, hive] : {std::tuple{systemBefore, "system.reg", "HKEY_LOCAL_MACHINE"},
                                             {userBefore, "user.reg", "HKEY_CURRENT_USER"}}) {
        std::vector<RegistryChange> changes;
        // The comparison goes from the state before the install to the state after the undo, so
        // whatever is left over was not put back. The lists are made anew for each hive, and a
        // finding in one cannot show up under the other.
        compareRegistryChanges(before, fixtures::readHostFile(prefix_ + "/" + file), changes);
        std::vector<size_t> counts;
        leaveOutIgnored(changes, hive, rules, counts);
        RegistryReport left;
        appendRegistryLines(changes, hive, left);
        EXPECT_TRUE(left.empty()) << file << ": " << ::testing::PrintToString(left.addedOrUpdated)
                                  << ::testing::PrintToString(left.deleted);
    }
    // The package's files are still there: install it again and take it off.
    run({"wine", "msiexec", "/i", dir_ + "/t.msi", "/qn"}, wineEnv());
    // A removal needs msiexec's records in the registry, which the undo file took away. The
    // install just before writes them again, and this call then takes off the files as well.
    run({"wine", "msiexec", "/x", dir_ + "/t.msi", "/qn"}, wineEnv());
    run({"wineserver", "-w"}, wineEnv());
}

}  // namespace
}  // namespace torumek
