// --trace --json around real Wine writing values whose names and data an installer picks: the document reads
// each name and each type's data as Wine keeps them, a line feed and a backslash-n apart, Wine's own text
// beside, and stays one document that Python, jq and the schema take.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "support/hex_text.h"
#include "support/temp_drive.h"
#include "wine/wine_run.h"

namespace fs = std::filesystem;

namespace torumek {
namespace {

using fixtures::hexOf;
using fixtures::Outcome;
using fixtures::run;

// Runs one Wine shell script under the program's JSON trace, then picks the JSON document out of
// the mixed output and saves it as a report. Python helpers first validate that report, then print
// one field of every registry entry at a time. The fields come back as parallel lists, so one
// index stands for the same entry in all of them.
class JsonOfWineRegistry : public fixtures::WinePrefixSuite<JsonOfWineRegistry> {
protected:
    static void SetUpTestSuite() {
        bootSuite({"wine", "wineboot", "wineserver"}, "/tmp/torumek-json-XXXXXX", "scripts/install-wine",
                  "the JSON of a real registry is skipped");
    }
};

// A closing line feed adds no empty last line, but an empty line in the middle is kept: "a\n\nb\n"
// gives "a", "", "b". Dropping it would shift the later entries of one field against the others.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

TEST_F(JsonOfWineRegistry, NamesAndDataOfEveryTypeComeBackRead) {
    // The awkward names and text come in as $1 to $4, so the shell never parses their line feed or
    // backslash. With set -e the first failing reg add ends the script.
    const std::string script =
        "set -e; k='HKCU\\Software\\TmJson'\n"
        "wine reg add \"$k\" /v \"$1\" /d lf /f\n"
        "wine reg add \"$k\" /v \"$2\" /d 'backslash n' /f\n"
        "wine reg add \"$k\" /v \"$3\" /d \"$4\" /f\n"
        "wine reg add \"$k\" /v Year /t REG_DWORD /d 2027 /f\n"
        "wine reg add \"$k\" /v List /t REG_MULTI_SZ /d 'a\\0b' /f\n"
        "wine reg add \"$k\" /v Blob /t REG_BINARY /d 01ff /f\n";
    const std::string cafe = "caf\xC3\xA9", text = "caf\xC3\xA9 \xE2\x91\xA0 \xE5\xAE\xB6";
    const std::string program = (fs::read_symlink("/proc/self/exe").parent_path() / "torumek").string();
    // The "sh" after the script fills $0, which makes the line-feed name $1. The UTF-8 locale lets
    // Wine read the non-ASCII arguments.
    const Outcome r =
        run({program, "--root", prefix_, "--trace", "--json", "--", "sh", "-c", script, "sh", "nl\nx", "nl\\nx", cafe,
             text},
            {{"WINEDEBUG", "-all"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"LC_ALL", "C.UTF-8"}}, dir_);
    ASSERT_EQ(r.status, 1) << r.output;
    // Standard error and COMMAND's output share the output here; the document is the line that opens {"mode".
    std::string document;
    // If several lines match, the last one wins; linesOf took off its line feed, so it is put
    // back.
    for (const std::string& line : linesOf(r.output))
        if (line.rfind("{\"mode\"", 0) == 0) document = line + "\n";
    ASSERT_FALSE(document.empty()) << r.output;
    const std::string report = dir_ + "/registry.json";
    fixtures::writeHostFile(report, document);
    const Outcome valid = run({"python3", TORUMEK_REPORT_VALIDATOR, TORUMEK_REPORT_SCHEMA, report}, {});
    // Must come before the check for 0, or a missing validator would fail the test instead of
    // skipping it.
    if (valid.status == 77 || valid.status == 127) GTEST_SKIP() << "no schema validator: " << valid.output;
    ASSERT_EQ(valid.status, 0) << valid.output;

    // EXPECT, since ASSERT cannot return from a lambda that yields a value.
    auto fields = [&](const std::string& field) {
        const Outcome f = run({"python3", TORUMEK_REPORT_FIELDS, report, field}, {});
        EXPECT_EQ(f.status, 0) << f.output;
        return linesOf(f.output);
    };
    const std::vector<std::string> keys = fields("registry[].key");
    const std::vector<std::string> names = fields("registry[].value");
    const std::vector<std::string> wine = fields("registry[].value_wine");
    const std::vector<std::string> data = fields("registry[].new_data");
    ASSERT_EQ(names.size(), keys.size());
    ASSERT_EQ(wine.size(), keys.size());
    ASSERT_EQ(data.size(), keys.size());
    // Each row is name, data, Wine's text. The line feed shows there as backslash-n, the real
    // backslash doubled.
    const std::vector<std::tuple<std::string, std::string, std::string>> expected{
        {"nl\nx", hexOf("lf"), "\"nl\\nx\""},   {"nl\\nx", hexOf("backslash n"), "\"nl\\\\nx\""},
        {cafe, hexOf(text), "\"caf\\xe9\""},    {"Year", "2027", "\"Year\""},
        {"List", "[\"a\", \"b\"]", "\"List\""}, {"Blob", hexOf("01ff"), "\"Blob\""},
    };
    for (const auto& [name, value, wineText] : expected) {
        // Searching by name leaves the entries' order free; a missing name gives names.size(),
        // which the next line stops before any indexing.
        const auto i = static_cast<std::size_t>(std::find(names.begin(), names.end(), hexOf(name)) - names.begin());
        ASSERT_LT(i, names.size()) << hexOf(name) << "\n" << document;
        EXPECT_EQ(keys[i], hexOf("HKEY_CURRENT_USER\\Software\\TmJson")) << name;
        EXPECT_EQ(data[i], value) << name << "\n" << document;
        EXPECT_EQ(wine[i], hexOf(wineText)) << name << "\n" << document;
    }
}

}  // namespace
}  // namespace torumek
