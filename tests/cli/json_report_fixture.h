#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/program_run.h"
#include "support/hex_text.h"
#include "support/temp_drive.h"

namespace torumek::fixtures {

// Tests of --json: every report a test keeps is validated at its end (strict UTF-8 and JSON, jq, the schema),
// and fields are read out of a report as the bytes they stand for.
class JsonReportFixture : public ::testing::Test {
protected:
    static const std::vector<std::string>& env() {
        static const std::vector<std::string> kEnv{"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8", "HOME=/nonexistent"};
        return kEnv;
    }

    // Keeps the report under `name` and gives its path.
    std::string keep(const std::string& name, const ProgramRun& r) {
        std::string path = dir_.host(name + ".json");
        writeHostFile(path, r.out);
        reports_.push_back(path);
        return path;
    }

    // report_fields.py: each value of `field` in the report, a text as the hex of its bytes.
    std::vector<std::string> fields(const std::string& report, const std::string& field) {
        const ProgramRun r = runProgram({"python3", TORUMEK_REPORT_FIELDS, report, field}, env());
        EXPECT_EQ(r.status, 0) << r.err;
        return outputLines(r.out);
    }
    std::string field(const std::string& report, const std::string& name) {
        const std::vector<std::string> all = fields(report, name);
        return all.size() == 1 ? all[0] : "(" + std::to_string(all.size()) + " values)";
    }

    void TearDown() override {
        if (reports_.empty() || HasFailure() || IsSkipped()) return;
        std::vector<std::string> argv{"python3", TORUMEK_REPORT_VALIDATOR, TORUMEK_REPORT_SCHEMA};
        argv.insert(argv.end(), reports_.begin(), reports_.end());
        const ProgramRun v = runProgram(argv, env());
        if (v.status == 77 || v.status == 127) GTEST_SKIP() << "no schema validator: " << v.err;
        EXPECT_EQ(v.status, 0) << v.err;
    }

    TempDrive dir_;
    std::vector<std::string> reports_;
};

}  // namespace torumek::fixtures
