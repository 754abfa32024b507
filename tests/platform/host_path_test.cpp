/*
 * Checks two table-driven rules of HostPath: which folder parent() gives, and how operator/ adds a
 * name. The parent table is held against both a written answer and the C library's dirname. The
 * join table then goes back through parent() where the way back is exact, so the two operations
 * are tied together.
 */
#include "platform/host_path.h"

#include <gtest/gtest.h>
#include <libgen.h>

#include <string>
#include <vector>

#include "support/table_rows.h"

namespace torumek {
namespace {

struct ParentCase {
    const char* label;
    const char* path;
    const char* parent;
};

class HostPathParent : public ::testing::TestWithParam<ParentCase> {};

// The folder is the one dirname(3) names, so a path handed to a host call
// and its parent handed to another agree on where the file lies.
TEST_P(HostPathParent, IsTheFolderDirnameNames) {
    const ParentCase& c = GetParam();
    EXPECT_EQ(HostPath(c.path).parent().str(), c.parent);
    // dirname may write into its argument, so it gets a writable copy instead of the table's
    // literal. The extra one in the size takes the closing NUL along; for the empty path the
    // buffer is that single byte.
    std::vector<char> buffer(c.path, c.path + std::string(c.path).size() + 1);
    EXPECT_EQ(HostPath(c.path).parent().str(), ::dirname(buffer.data()));
}

INSTANTIATE_TEST_SUITE_P(Paths, HostPathParent,
                         ::testing::Values(ParentCase{"file in a folder", "/home/u/drive_c/WIN.INI", "/home/u/drive_c"},
                                           ParentCase{"file at the root", "/WIN.INI", "/"},
                                           ParentCase{"root", "/", "/"},
                                           ParentCase{"folder with slash at the end", "/home/u/", "/home"},
                                           ParentCase{"doubled slash before the name", "/home//u", "/home"},
                                           ParentCase{"single relative name", "WIN.INI", "."},
                                           ParentCase{"relative path", "drive_c/WIN.INI", "drive_c"},
                                           ParentCase{"no path", "", "."}),
                         fixtures::rowLabel<ParentCase>);

struct JoinCase {
    const char* label;
    const char* path;
    const char* name;
    const char* joined;
};

class HostPathJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(HostPathJoin, AddsOneComponentAndItsParentIsThePathAgain) {
    const JoinCase& c = GetParam();
    const HostPath joined = HostPath(c.path) / c.name;
    EXPECT_EQ(joined.str(), c.joined);
    // The way back is exact only for a path that is not empty and has no slash at its end.
    // "/home/u/" joined with "x" has the parent "/home/u", and an empty path joined with "WIN.INI"
    // has the parent ".".
    if (!std::string(c.path).empty() && std::string(c.path).back() != '/') {
        EXPECT_EQ(joined.parent(), HostPath(c.path));
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, HostPathJoin,
                         ::testing::Values(JoinCase{"below a folder", "/home/u", "drive_c", "/home/u/drive_c"},
                                           JoinCase{"below the root", "/", "WIN.INI", "/WIN.INI"},
                                           JoinCase{"below a folder ending in a slash", "/home/u/", "x", "/home/u/x"},
                                           JoinCase{"below a relative name", "drive_c", "WIN.INI", "drive_c/WIN.INI"},
                                           JoinCase{"below no path", "", "WIN.INI", "WIN.INI"}),
                         fixtures::rowLabel<JoinCase>);

}  // namespace
}  // namespace torumek
