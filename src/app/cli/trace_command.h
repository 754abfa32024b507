#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace torumek {

// The program execvp would run for `name`: a name with "/" as it stands, else the first executable file of
// that name in $PATH. nullopt when there is none.
std::optional<std::string> findCommand(const std::string& name);

// How the traced command ended.
struct CommandEnd {
    enum class Kind { Exited, Signalled, NotStarted };
    Kind kind = Kind::NotStarted;
    int code = 0;       // exit status, or the signal's number
    std::string error;  // why it could not start (strerror)
};

// Runs `argv` with `program` as the file, the user's standard input, output and error, the environment plus
// `setEnv`, and waits for it. While it runs, Ctrl-C and Ctrl-\ go to it alone: this process ignores them, as
// system() does, and the command gets them back at their defaults.
CommandEnd runCommand(const std::string& program, const std::vector<std::string>& argv,
                      const std::map<std::string, std::string>& setEnv);

}  // namespace torumek
