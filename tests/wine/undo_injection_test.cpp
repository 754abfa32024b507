// Registry names that an installer picks itself, through the Win32 API, must not turn the undo file against
// whoever applies it: after the undo, applied with Wine's own regedit /s as the report prints it, the registry
// holds exactly what it held before, value by value, but for the changes the report says the undo file leaves
// out. Both undo files are tried: U<stamp>.REG of a check and T<stamp><letter>.REG of a trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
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
using fixtures::readHostFile;
using fixtures::run;

using Args = std::vector<std::string>;

// What HKCU\Software\<root> holds before the change: values and a key that the change deletes, one of them
// named with a CR, the others with what reads like escapes, and values the change updates.
std::vector<Args> seedCommands(const std::string& root) {
    const std::string key = "HKCU\\Software\\" + root;
    return {{"reg", "add", key, "/v", "keep", "/d", "x", "/f"},
            {"reg", "add", key, "/v", "upd", "/d", "old", "/f"},
            {"reg", "add", key, "/v", "lfdata", "/d", "two\nlines", "/f"},
            {"reg", "add", key, "/v", "gone\rcr", "/d", "x", "/f"},
            {"reg", "add", key, "/v", "bs\\n", "/d", "x", "/f"},
            {"reg", "add", key, "/v", "e\x01\x1b", "/d", "x", "/f"},
            {"reg", "add", key, "/v", "q\"\\t", "/d", "x\"\\y", "/f"},
            {"reg", "add", key + "\\br]", "/v", "v", "/d", "x", "/f"}};
}

// What the installer does: adds a value whose name would be a line of its own to regedit and a key whose
// name would open another key, turns data into and out of text with a line feed, and removes seeded values.
std::vector<Args> changeCommands(const std::string& root) {
    const std::string key = "HKCU\\Software\\" + root;
    return {{"reg", "add", key, "/v", "a\n@=dword:00000009\n;", "/d", "x", "/f"},
            {"reg", "add", key + "\\k\n[HKEY_CURRENT_USER\\Software\\EvilK]\n@=dword:00000007\n;", "/v", "v", "/d", "x",
             "/f"},
            {"reg", "add", key, "/v", "upd", "/d", "new\nline", "/f"},
            {"reg", "add", key, "/v", "lfdata", "/d", "new", "/f"},
            {"reg", "add", key, "/v", "x]", "/d", "x", "/f"},
            {"reg", "delete", key, "/v", "gone\rcr", "/f"},
            {"reg", "delete", key, "/v", "bs\\n", "/f"},
            {"reg", "delete", key, "/v", "e\x01\x1b", "/f"},
            {"reg", "delete", key, "/v", "q\"\\t", "/f"},
            {"reg", "delete", key + "\\br]", "/f"}};
}

// What the undo cannot give back, as the check file names it: everything below the added key that regedit
// cannot name, the added value whose name holds LF and the deleted one whose name holds CR.
std::set<std::string> notUndoneLines(const std::string& root, bool withNul) {
    const std::string key = "[HKEY_CURRENT_USER\\\\Software\\\\" + root;
    const std::string evil = key + "\\\\k\\n\\[HKEY_CURRENT_USER";
    const std::string added = sj("追加 ="), deleted = sj("削除 =");
    std::set<std::string> lines{added + key + "] \"a\\n@=dword:00000009\\n;\"=\"x\"",
                                added + evil + "]",
                                added + evil + "\\\\Software]",
                                added + evil + "\\\\Software\\\\EvilK\\]\\n@=dword:00000007\\n;]",
                                added + evil + "\\\\Software\\\\EvilK\\]\\n@=dword:00000007\\n;] \"v\"=\"x\"",
                                deleted + key + "] \"gone\\rcr\"=\"x\""};
    if (withNul) lines.insert(added + key + "] \"n\\0ul\"=\"x\"");
    return lines;
}

// An argument in bash's $'…' quoting, any byte as it is.
std::string bashQuoted(const std::string& arg) {
    std::string out = "$'";
    for (char c : arg) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b >= 0x7F) {
            char escape[8];
            (void)std::snprintf(escape, sizeof escape, "\\x%02x", b);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "'";
}

class UndoInjection : public fixtures::WinePrefixSuite<UndoInjection> {
protected:
    static void SetUpTestSuite() {
        bootSuite({"wine", "wineboot", "wineserver", "bash"}, "/tmp/torumek-undo-XXXXXX",
                  "scripts/install-wine could not install it", "the undo files are not tried against Wine's regedit");
    }

    static std::string torumek() { return (fs::read_symlink("/proc/self/exe").parent_path() / "torumek").string(); }

    // Each command through wine, then the wait for the wineserver that saves the registry to its files.
    static void wine(const std::vector<Args>& commands) {
        for (const Args& c : commands) {
            Args argv{"wine"};
            argv.insert(argv.end(), c.begin(), c.end());
            const Outcome o = run(argv, wineEnv());
            ASSERT_EQ(o.status, 0) << ::testing::PrintToString(c) << ": " << o.output;
        }
        run({"wineserver", "-w"}, wineEnv());
    }

    // Applies the undo file the report names with the command it prints; the file's DOS path.
    static std::string applyUndo(const std::string& report) {
        const std::string named = "wine regedit /s '";
        const std::size_t at = report.find(named);
        if (at == std::string::npos) return "";
        const std::size_t start = at + named.size();
        std::string dos = report.substr(start, report.find('\'', start) - start);
        const Outcome applied = run({"wine", "regedit", "/s", dos}, wineEnv());
        EXPECT_EQ(applied.status, 0) << applied.output;
        run({"wineserver", "-w"}, wineEnv());
        return dos;
    }

    // What differs between user.reg `before` and now, as check-file lines, Wine's own rewrites left out.
    static std::set<std::string> differencesFrom(const std::string& before) {
        std::vector<RegistryChange> changes;
        compareRegistryChanges(before, readHostFile(prefix_ + "/user.reg"), changes);
        std::vector<size_t> counts;
        leaveOutIgnored(changes, "HKEY_CURRENT_USER", shippedRegistryIgnoreRules(), counts);
        RegistryReport report;
        appendRegistryLines(changes, "HKEY_CURRENT_USER", report);
        std::set<std::string> lines(report.addedOrUpdated.begin(), report.addedOrUpdated.end());
        lines.insert(report.deleted.begin(), report.deleted.end());
        return lines;
    }

    static void expectNoEvilKey() {
        const std::string user = readHostFile(prefix_ + "/user.reg");
        EXPECT_EQ(user.find("\n[Software\\\\EvilK]"), std::string::npos);
        EXPECT_EQ(user.find("\n@=dword:00000009"), std::string::npos);
        EXPECT_EQ(user.find("\n@=dword:00000007"), std::string::npos);
    }
};

// A value with NUL in its name cannot be made through reg.exe: it is written into user.reg while no
// wineserver runs, as a program calling NtSetValueKey would leave it.
void addNulNamedValue(const std::string& prefix, const std::string& root) {
    std::string user = readHostFile(prefix + "/user.reg");
    const std::string header = "\n[Software\\\\" + root + "] ";
    const std::size_t at = user.find(header);
    ASSERT_NE(at, std::string::npos);
    const std::size_t lineEnd = user.find('\n', at + 1);
    user.insert(lineEnd + 1, "\"n\\0ul\"=\"x\"\n");
    fixtures::writeHostFile(prefix + "/user.reg", user);
}

TEST_F(UndoInjection, TheCheckUndoFilePutsBackAllButWhatItSaysItLeavesOut) {
    wine(seedCommands("TmCheck"));
    ASSERT_FALSE(HasFatalFailure());
    const Outcome base = run({torumek(), "--root", prefix_, "--check"}, {});
    ASSERT_NE(base.status, 2) << base.output;
    const std::string before = readHostFile(prefix_ + "/user.reg");
    addNulNamedValue(prefix_, "TmCheck");
    ASSERT_FALSE(HasFatalFailure());
    wine(changeCommands("TmCheck"));
    ASSERT_FALSE(HasFatalFailure());

    const Outcome changed = run({torumek(), "--root", prefix_, "--check"}, {});
    ASSERT_EQ(changed.status, 1) << changed.output;
    EXPECT_NE(changed.output.find("the undo file leaves 7 changes out:\n"), std::string::npos) << changed.output;
    const std::string dos = applyUndo(changed.output);
    ASSERT_NE(dos, "") << changed.output;
    EXPECT_EQ(dos.substr(dos.rfind('\\') + 1, 1), "U") << dos;
    EXPECT_EQ(differencesFrom(before), notUndoneLines("TmCheck", true));
    expectNoEvilKey();
}

TEST_F(UndoInjection, TheTraceUndoFilePutsBackAllButWhatItSaysItLeavesOut) {
    wine(seedCommands("TmTrace"));
    ASSERT_FALSE(HasFatalFailure());
    const std::string before = readHostFile(prefix_ + "/user.reg");
    std::string script;
    for (const Args& c : changeCommands("TmTrace")) {
        script += "wine";
        for (const std::string& a : c) script += " " + bashQuoted(a);
        script += " >/dev/null || exit 9\n";
    }
    fixtures::writeHostFile(dir_ + "/change.sh", script);

    const Outcome traced = run({torumek(), "--root", prefix_, "--trace", "--", "bash", dir_ + "/change.sh"},
                               {{"WINEDEBUG", "-all"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, dir_);
    ASSERT_EQ(traced.status, 1) << traced.output;
    EXPECT_NE(traced.output.find("command exit status: 0\n"), std::string::npos) << traced.output;
    EXPECT_NE(traced.output.find("the undo file leaves 6 changes out:\n"), std::string::npos) << traced.output;
    const std::string dos = applyUndo(traced.output);
    ASSERT_NE(dos, "") << traced.output;
    EXPECT_EQ(dos.substr(dos.rfind('\\') + 1, 1), "T") << dos;
    EXPECT_EQ(differencesFrom(before), notUndoneLines("TmTrace", false));
    expectNoEvilKey();
}

}  // namespace
}  // namespace torumek
