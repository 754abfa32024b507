#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace torumek::fixtures {

struct Outcome {
    int status = -1;  // exit status, or -1 when killed or not started
    std::string output;
};

// yymmdd of today, by the local clock, as the program stamps its files.
std::string todaysStamp();

// The executable `name` in $PATH.
std::optional<std::string> onPath(const std::string& name);

// Runs argv with these variables added, in `cwd`, killing it after `seconds`; stdout and stderr together in
// the output.
Outcome run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::string& cwd = "/", int seconds = 300);

// What a Wine program under `prefix` runs with: no display, no debug output.
std::map<std::string, std::string> wineEnvFor(const std::string& prefix);

struct BootedPrefix {
    std::string dir;  // a temp folder of its own; the prefix is its "prefix"
    std::string prefix;
    std::string skipReason;  // a tool is missing, or no temp folder: the tests skip
    std::string failure;     // wineboot made no prefix
};

// Boots a fresh prefix with wineboot in a new temp folder named after
// `tempName` ("/tmp/torumek-wine-XXXXXX") and makes the store in its drive_c,
// once every tool of `tools` is on PATH; else says which is missing, where it
// comes from (`installedBy`) and what is `skipped`.
BootedPrefix bootPrefix(const std::vector<std::string>& tools, const std::string& tempName,
                        const std::string& installedBy, const std::string& skipped);

// Ends the prefix's wineserver and removes the temp folder.
void removePrefix(const std::string& dir);

// Builds the 64-bit MSI package dir/name.msi with wixl from the source `wxs`
// (written to dir/name.wxs) and the `files` it packs (name, contents). Empty
// when it was built, else what went wrong.
std::string buildMsi(const std::string& dir, const std::string& name, const std::string& wxs,
                     const std::map<std::string, std::string>& files);

// Adds to the package dir/name.msi an IniFile table of `rows` (its tab-separated rows, CR LF ended) and
// the two actions that remove and write INI values, with msiinfo and msibuild, as an authoring tool would
// write them (wixl has no IniFile element). Empty when added, else what went wrong.
std::string addIniFileTable(const std::string& dir, const std::string& name, const std::string& rows);

// A fixture whose test suite shares one booted prefix, since wineboot takes
// seconds. Each `Suite` has a prefix of its own; its SetUpTestSuite calls
// bootSuite().
template <class Suite>
class WinePrefixSuite : public ::testing::Test {
protected:
    static void bootSuite(const std::vector<std::string>& tools, const std::string& tempName,
                          const std::string& installedBy, const std::string& skipped) {
        BootedPrefix booted = bootPrefix(tools, tempName, installedBy, skipped);
        dir_ = std::move(booted.dir);
        prefix_ = std::move(booted.prefix);
        skipReason_ = std::move(booted.skipReason);
        failure_ = std::move(booted.failure);
    }

    static void TearDownTestSuite() { removePrefix(dir_); }

    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        ASSERT_TRUE(failure_.empty()) << failure_;
    }

    static std::map<std::string, std::string> wineEnv() { return wineEnvFor(prefix_); }

    static inline std::string dir_, prefix_, skipReason_, failure_;
};

}  // namespace torumek::fixtures
