#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace torumek::fixtures {

struct ProgramRun {
    int status = -1;  // exit status; -1 when killed by a signal
    std::string out;
    std::string err;
    bool timedOut = false;  // killed at the time limit
};

// Runs the built torumek with `args` in an environment of exactly `env`
// (plus the sanitizers' options when the test has them), in `cwd`. A run
// still going after `limit` (when not zero) is killed: a hang fails the
// test that waits for it instead of holding up the whole program.
ProgramRun runTorumek(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const std::string& cwd = ".", std::chrono::seconds limit = std::chrono::seconds::zero());

// The window's own program, built beside torumek.
ProgramRun runTorumekWindow(const std::vector<std::string>& args, const std::vector<std::string>& env);

// runTorumek() with standard output and error on one pseudo-terminal, in
// raw mode so that `out` holds the program's bytes as written (`err` stays
// empty). A run that takes longer than `limitSeconds` is killed and reported
// with status -1.
ProgramRun runTorumekOnTerminal(const std::vector<std::string>& args, const std::vector<std::string>& env,
                                int limitSeconds = 60);

// The same for any program, `argv[0]` its path: a session of its own whose controlling terminal is that
// pseudo-terminal.
ProgramRun runOnTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         int limitSeconds = 60);

// Whether the host gives pseudo-terminals (a container may have none).
bool pseudoTerminalsAvailable();

// Runs any program found on PATH; status 127 when it cannot be started.
ProgramRun runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env);

// The lines of a program's output, without their "\n".
std::vector<std::string> outputLines(const std::string& text);

}  // namespace torumek::fixtures
