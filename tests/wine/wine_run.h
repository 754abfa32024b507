#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace torumek::testing {

struct Outcome {
    int status = -1;  // exit status, or -1 when killed or not started
    std::string output;
};

// The executable `name` in $PATH.
std::optional<std::string> onPath(const std::string& name);

// Runs argv with these variables added, in `cwd`, killing it after `seconds`; stdout and stderr together in
// the output.
Outcome run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::string& cwd = "/", int seconds = 300);

}  // namespace torumek::testing
