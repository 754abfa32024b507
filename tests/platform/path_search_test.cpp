// One search of PATH for the trace's COMMAND, the wineserver and the window's
// programs: an empty entry is never the current folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/child_process.h"
#include "platform/path_search.h"
#include "support/table_rows.h"

namespace torumek {
namespace {

namespace fs = std::filesystem;

struct SearchRow {
    const char* label;
    const char* searchPath;  // "A", "B" and "H" stand for the fixture's folders
    const char* name;
    const char* found;  // the folder it is found in, "" for none
};

class PathFolders : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("torumek-path-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        // A holds a tool that may not run, B one that may, H (the current folder) one that may.
        tool(root_ / "A" / "tool", false);
        tool(root_ / "B" / "tool", true);
        tool(root_ / "H" / "tool", true);
        tool(root_ / "H" / "here", true);
        fs::create_directories(root_ / "B" / "folder");
        saved_ = fs::current_path();
        fs::current_path(root_ / "H");
    }
    void TearDown() override {
        fs::current_path(saved_);
        fs::remove_all(root_);
    }
    static void tool(const fs::path& path, bool executable) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    }
    std::string expanded(const std::string& text) const {
        std::string out;
        for (char c : text)
            out += c == 'A' || c == 'B' || c == 'H' ? (root_ / std::string(1, c)).string() : std::string(1, c);
        return out;
    }

    fs::path root_;
    fs::path saved_;
};

class PathSearch : public PathFolders, public ::testing::WithParamInterface<SearchRow> {};

TEST_P(PathSearch, FindsTheFirstExecutableAndNeverTheCurrentFolderByAnEmptyEntry) {
    const SearchRow& row = GetParam();
    const std::optional<std::string> found = searchPathFor(row.name, expanded(row.searchPath));
    if (*row.found == '\0') {
        EXPECT_FALSE(found) << *found;
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, expanded(row.found) + "/" + row.name);
}

INSTANTIATE_TEST_SUITE_P(Rows, PathSearch,
                         ::testing::Values(SearchRow{"executable in the second folder", "A:B", "tool", "B"},
                                           SearchRow{"order of the entries", "H:B", "tool", "H"},
                                           SearchRow{"folder of that name is no program", "B", "folder", ""},
                                           SearchRow{"empty value", "", "here", ""},
                                           SearchRow{"leading empty entry", ":B", "here", ""},
                                           SearchRow{"trailing empty entry", "B:", "here", ""},
                                           SearchRow{"empty entry between", "A::B", "here", ""},
                                           SearchRow{"empty entries around a real one", "::B::", "tool", "B"},
                                           SearchRow{"the current folder named", "H", "here", "H"},
                                           SearchRow{"name with a slash", "H:B", "./here", ""},
                                           SearchRow{"no name", "B", "", ""}),
                         fixtures::rowLabel<SearchRow>);

// A name with "/" is the trace's COMMAND as it stands; without one, the same search as above.
TEST_F(PathFolders, CommandWithASlashStandsAndWithoutOneIsSearched) {
    EXPECT_EQ(findCommand("./here", expanded("B")), std::optional<std::string>("./here"));
    EXPECT_FALSE(findCommand("here", expanded(":B")));
    EXPECT_EQ(findCommand("tool", expanded("A::B")), expanded("B") + "/tool");
}

}  // namespace
}  // namespace torumek
