// The layering of src/, read from the includes themselves. The build already
// refuses a header of a layer that a target does not link; this catches what
// the include roots cannot see: a path that climbs out of its folder, a name
// taken relative to the including file, Qt below the window.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/table_rows.h"

namespace {

namespace fs = std::filesystem;

// What each layer may include: itself and the layers below it. The handler
// folders (backup, watch, browser) never see each other.
const std::map<std::string, std::set<std::string>>& mayInclude() {
    // Each row is looked up as it stands and nothing is followed from row to row, so a new lower
    // layer has to be added to every row that may use it. A row also names itself, or files of one
    // folder could not include each other. The keys double as folder paths below src/, written
    // without a closing slash, since layerOf matches file paths against them.
    static const std::map<std::string, std::set<std::string>> table = {
        {"platform", {"platform"}},
        {"store", {"store", "platform"}},
        {"registry", {"registry", "store", "platform"}},
        {"backup", {"backup", "store", "platform"}},
        {"watch", {"watch", "registry", "store", "platform"}},
        {"browser", {"browser", "registry", "store", "platform"}},
        // The trace's comparisons stand on the check's; only the command line runs a trace.
        {"watch/trace", {"watch/trace", "watch", "registry", "store", "platform"}},
        {"app/shell", {"app/shell", "backup", "watch", "browser", "registry", "store", "platform"}},
        // The two front doors, each with its program: they stand on the shell
        // and never see each other.
        {"app/cli",
         {"app/cli", "app/shell", "watch/trace", "backup", "watch", "browser", "registry", "store", "platform"}},
        {"app/window", {"app/window", "app/shell", "backup", "watch", "browser", "registry", "store", "platform"}},
    };
    return table;
}

// The layer of a path below src/; empty when it is in none.
std::string layerOf(const std::string& path) {
    // The file has to sit directly in the layer's folder. For "watch/trace/trace_ini.h" the key
    // "watch" fits the start, but the search from position 6 finds another slash at 11, so it is
    // passed over and "watch/trace" matches instead. At most one key can fit a path, so the order
    // of the map does not matter.
    for (const auto& [layer, _] : mayInclude())
        if (path.rfind(layer + "/", 0) == 0 && path.find('/', layer.size() + 1) == std::string::npos) return layer;
    // "app/main.cpp" ends here, as "app" alone is no key, and so does a file in a subfolder
    // without a row of its own. includeFault reports both, so a new folder needs its row before
    // its files pass.
    return {};
}

// Goes by spelling alone: a capital Q followed by a capital or a 't', as in "QWidget" and
// "QtCore". The standard "queue" fails on its small q.
bool isQtHeader(const std::string& header) {
    // The size test comes first because header[1] is read after it. The cast is needed because
    // std::isupper is undefined for a negative char.
    return header.size() > 1 && header[0] == 'Q' &&
           (std::isupper(static_cast<unsigned char>(header[1])) || header[1] == 't');
}

// Why `file` (a path below src/) may not include `header`; empty when it may.
// `quoted` tells "..." from <...>; `exists` whether a path below src/ is a file.
template <class Exists>
std::string includeFault(const std::string& file, const std::string& header, bool quoted, Exists exists) {
    // The including file is judged before the header, so a file outside the layers is reported
    // even for a standard include.
    const std::string from = layerOf(file);
    if (from.empty()) return "the file is in no layer";
    // Names in angle brackets are judged for Qt alone and are not looked up below src/, so <queue>
    // passes in any layer.
    if (!quoted) {
        if (isQtHeader(header) && from != "app/window") return "Qt below the window";
        return {};
    }
    // `exists` gets the name exactly as written, counted from src/. "change_check.h" in
    // watch/directory_stage.cpp is therefore refused although the file lies beside it; it has to
    // be written "watch/change_check.h".
    if (header.find("..") != std::string::npos || header.rfind("./", 0) == 0 || !exists(header))
        return "not a path from src/ to a file";
    // A header can exist and still have no layer, for instance one placed straight in src/, so
    // this is checked apart from `exists`.
    const std::string to = layerOf(header);
    if (to.empty()) return "the header is in no layer";
    // at() finds its row because layerOf returned `from` out of this same table.
    if (!mayInclude().at(from).count(to)) return from + " may not include " + to;
    return {};
}

struct Include {
    std::string header;
    bool quoted;
};

// The header an #include line names; nullopt for any other line.
std::optional<Include> includeOn(const std::string& line) {
    // Works on one line at a time without running the preprocessor, so an include inside an #if
    // branch is read whether or not that branch is built. A line that starts with // stops here,
    // its first visible character being no '#'.
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return std::nullopt;
    i = line.find_first_not_of(" \t", i + 1);
    // Only the seven letters are compared; what follows is settled by the search for the
    // delimiter, so "#include_next" drops out there, as does an include that names a macro.
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return std::nullopt;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return std::nullopt;
    const char close = line[i] == '"' ? '"' : '>';
    const std::size_t end = line.find(close, i + 1);
    if (end == std::string::npos) return std::nullopt;
    // For `#include <vector>` the opening mark is at 9 and the closing one at 16, which gives six
    // characters from 10: "vector". Anything after the closing mark, such as a comment, is
    // ignored.
    return Include{line.substr(i + 1, end - i - 1), close == '"'};
}

// The rows fill this by position: the first bool is `quoted`, the second `allowed`.
struct IncludeCase {
    const char* name;
    const char* file;
    const char* header;
    bool quoted;
    bool allowed;
};

// Stands in for the source tree, with one header of each layer. A row that expects a refusal for
// its layers must name a header listed here; otherwise it would be refused as a missing file and
// pass without testing the layers.
const std::set<std::string> kSomeFiles = {
    "platform/bytes.h",        "store/date_file.h",  "watch/change_check.h",
    "browser/open_by_drop.h",  "backup/ini_drop.h",  "app/shell/store_guard.h",
    "app/cli/headless_run.h",  "app/window/form1.h", "registry/registry_compare.h",
    "watch/trace/trace_ini.h",
};

class IncludeRule : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(IncludeRule, AllowsOnlyDownwardIncludes) {
    const IncludeCase& c = GetParam();
    const std::string fault =
        includeFault(c.file, c.header, c.quoted, [](const std::string& p) { return kSomeFiles.count(p) > 0; });
    // Only whether there is a fault is compared, not its words, so a refused row passes whatever
    // the reason.
    if (c.allowed)
        EXPECT_EQ(fault, "") << c.file << " -> " << c.header;
    else
        EXPECT_NE(fault, "") << c.file << " -> " << c.header;
}

// Only the header of a row is looked up in kSomeFiles; its including file need not be listed,
// because just its folder counts.
INSTANTIATE_TEST_SUITE_P(
    Rows, IncludeRule,
    ::testing::Values(
        IncludeCase{"StoreUsesPlatform", "store/date_file.cpp", "platform/bytes.h", true, true},
        IncludeCase{"WatchUsesStore", "watch/ini_stage.cpp", "store/date_file.h", true, true},
        IncludeCase{"ShellUsesEveryHandler", "app/shell/command_line.cpp", "browser/open_by_drop.h", true, true},
        IncludeCase{"WindowUsesShell", "app/window/binding.cpp", "app/shell/store_guard.h", true, true},
        IncludeCase{"CommandLineUsesShell", "app/cli/headless_run.cpp", "app/shell/store_guard.h", true, true},
        IncludeCase{"CommandLineUsesAHandler", "app/cli/trace_run.cpp", "watch/change_check.h", true, true},
        IncludeCase{"WindowUsesQt", "app/window/form1.cpp", "QWidget", false, true},
        IncludeCase{"StandardHeaderAnywhere", "platform/cp932.cpp", "queue", false, true},
        IncludeCase{"CommandProgramUsesCommandLine", "app/cli/main.cpp", "app/cli/headless_run.h", true, true},
        IncludeCase{"WindowProgramUsesWindow", "app/window/window_main.cpp", "app/window/form1.h", true, true},
        IncludeCase{"WatchUsesRegistry", "watch/registry_stage.cpp", "registry/registry_compare.h", true, true},
        IncludeCase{"BrowserUsesRegistry", "browser/content_view.cpp", "registry/registry_compare.h", true, true},
        IncludeCase{"RegistryUsesStore", "registry/registry_undo.cpp", "store/date_file.h", true, true},
        IncludeCase{"CommandLineUsesTheTrace", "app/cli/trace_run.cpp", "watch/trace/trace_ini.h", true, true},
        IncludeCase{"TraceUsesTheCheck", "watch/trace/trace_ini.cpp", "watch/change_check.h", true, true},
        IncludeCase{"WatchUpToTheTrace", "watch/change_check.cpp", "watch/trace/trace_ini.h", true, false},
        IncludeCase{"RegistryUpToTheTrace", "registry/registry_compare.cpp", "watch/trace/trace_ini.h", true, false},
        IncludeCase{"ShellUpToTheTrace", "app/shell/store_guard.cpp", "watch/trace/trace_ini.h", true, false},
        IncludeCase{"WindowSidewaysToTheTrace", "app/window/binding.cpp", "watch/trace/trace_ini.h", true, false},
        IncludeCase{"TraceUpToCommandLine", "watch/trace/trace_ini.cpp", "app/cli/headless_run.h", true, false},
        IncludeCase{"PlatformUpToStore", "platform/dos_path.cpp", "store/date_file.h", true, false},
        IncludeCase{"StoreUpToWatch", "store/date_file.cpp", "watch/change_check.h", true, false},
        IncludeCase{"RegistryUpToWatch", "registry/registry_compare.cpp", "watch/change_check.h", true, false},
        IncludeCase{"RegistryUpToCommandLine", "registry/registry_undo.cpp", "app/cli/headless_run.h", true, false},
        IncludeCase{"StoreUpToRegistry", "store/date_file.cpp", "registry/registry_compare.h", true, false},
        IncludeCase{"BackupSidewaysToRegistry", "backup/ini_drop.cpp", "registry/registry_compare.h", true, false},
        IncludeCase{"BrowserSidewaysToWatch", "browser/backup_lists.cpp", "watch/change_check.h", true, false},
        IncludeCase{"BackupSidewaysToBrowser", "backup/ini_drop.cpp", "browser/open_by_drop.h", true, false},
        IncludeCase{"WatchSidewaysToBackup", "watch/ini_stage.h", "backup/ini_drop.h", true, false},
        IncludeCase{"ShellUpToWindow", "app/shell/store_guard.cpp", "app/window/form1.h", true, false},
        IncludeCase{"ShellUpToCommandLine", "app/shell/store_guard.cpp", "app/cli/headless_run.h", true, false},
        IncludeCase{"HandlerUpToCommandLine", "watch/ini_stage.cpp", "app/cli/headless_run.h", true, false},
        IncludeCase{"CommandLineSidewaysToWindow", "app/cli/headless_run.cpp", "app/window/form1.h", true, false},
        IncludeCase{"WindowSidewaysToCommandLine", "app/window/binding.cpp", "app/cli/headless_run.h", true, false},
        IncludeCase{"CommandProgramUsesWindow", "app/cli/main.cpp", "app/window/form1.h", true, false},
        IncludeCase{"ClimbOutOfTheFolder", "store/date_file.cpp", "../watch/change_check.h", true, false},
        IncludeCase{"NameBesideTheFile", "watch/directory_stage.cpp", "change_check.h", true, false},
        IncludeCase{"HeaderThatIsNotThere", "watch/ini_stage.cpp", "watch/nothing.h", true, false},
        IncludeCase{"QtInAHandler", "watch/ini_stage.cpp", "QString", false, false},
        IncludeCase{"QtInTheShell", "app/shell/store_guard.cpp", "QtCore", false, false},
        IncludeCase{"QtInTheCommandLine", "app/cli/headless_run.cpp", "QString", false, false},
        IncludeCase{"QtInTheCommandProgram", "app/cli/main.cpp", "QCoreApplication", false, false},
        IncludeCase{"FileOutsideEveryLayer", "misc/helper.cpp", "platform/bytes.h", true, false},
        IncludeCase{"FileLeftInTheAppFolder", "app/main.cpp", "app/shell/store_guard.h", true, false}),
    torumek::fixtures::rowName);

TEST(IncludeLine, ReadsBothFormsAndNothingElse) {
    EXPECT_EQ(includeOn("#include \"store/date_file.h\"")->header, "store/date_file.h");
    // Blanks are skipped both before and after the '#': the first search stops at 2, the second at
    // 5.
    EXPECT_TRUE(includeOn("  #  include \"a.h\"")->quoted);
    EXPECT_FALSE(includeOn("#include <vector>")->quoted);
    EXPECT_FALSE(includeOn("// #include \"watch/change_check.h\""));
    EXPECT_FALSE(includeOn("#pragma once"));
}

TEST(SourceTree, EveryIncludeRunsDownward) {
    const fs::path src = TORUMEK_SOURCE_DIR;
    std::set<std::string> files;
    // Every path is gathered before any include is judged, because a file may include one that the
    // walk reaches later. The paths are relative to src/ with forward slashes, the form used by
    // includes and layer names alike.
    for (const auto& entry : fs::recursive_directory_iterator(src))
        if (entry.is_regular_file()) files.insert(entry.path().lexically_relative(src).generic_string());
    // A wrong folder would find nothing and pass.
    ASSERT_TRUE(files.count("watch/change_check.h")) << src;
    // Each front door's program in its own folder.
    EXPECT_TRUE(files.count("app/cli/main.cpp"));
    EXPECT_TRUE(files.count("app/window/window_main.cpp"));

    // Faults are collected rather than asserted one by one, so a single run lists them all.
    std::vector<std::string> faults;
    for (const std::string& file : files) {
        // Files of other kinds are not searched for includes but stay in `files`, so an include
        // that names one still counts as existing.
        const std::string ext = fs::path(file).extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(src / file);
        std::string line;
        // The number goes up in the loop header, so the `continue` for lines without an include
        // does not throw the count off.
        for (int number = 1; std::getline(in, line); ++number) {
            const std::optional<Include> include = includeOn(line);
            if (!include) continue;
            const std::string fault = includeFault(file, include->header, include->quoted,
                                                   [&](const std::string& p) { return files.count(p) > 0; });
            if (!fault.empty())
                faults.push_back(file + ":" + std::to_string(number) + ": " + include->header + ": " + fault);
        }
    }
    // The set keeps the files sorted, so the report runs in path order and, within a file, by
    // line.
    std::string report;
    for (const std::string& f : faults) report += f + "\n";
    EXPECT_TRUE(faults.empty()) << report;
}

}  // namespace
