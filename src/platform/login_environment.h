#pragma once
#include <map>
#include <string>
#include <vector>

namespace torumek {

// The search path a program of a user's login gets, whatever the caller's PATH (root's may hold folders
// the user can write, or that mean nothing to the user).
inline constexpr const char* kLoginPath = "/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games";

// Whether this process runs as root (its effective user id is 0).
bool runningAsRoot();

// This process's environment, with `set` over it ("NAME=value" each).
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& set);

// The environment a login of this process's real user gives a program, for a program root starts under that
// user's identity: HOME, USER, LOGNAME and SHELL from the user's account, PATH as kLoginPath, and
// XDG_RUNTIME_DIR where the user has one (/run/user/UID, the user's own). Of ours only what says how to
// show things: the locale (LANG, LANGUAGE, LC_*), the terminal (TERM) and the display (DISPLAY,
// WAYLAND_DISPLAY, XAUTHORITY). Then `set` over it.
std::vector<std::string> loginEnvironment(const std::map<std::string, std::string>& set);

}  // namespace torumek
