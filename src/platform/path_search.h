#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace torumek {

// Whether `hostPath` is a regular file (links followed) this process may execute.
bool isExecutableFile(const std::string& hostPath);

// The first executable file called `name` in the directories of `searchPath` (a PATH value), in their
// order; nullopt when there is none, and for a name that holds "/". An empty entry, which execvp takes for
// the current directory, is passed over: a run as root must never start a program that someone left in
// whatever folder it was started from.
std::optional<std::string> searchPathFor(const std::string& name, std::string_view searchPath);

}  // namespace torumek
