/*
 * Builds "NAME=value" lists for a program's environment in two ways. One copies all of environ
 * except the names being replaced; the other starts empty and admits only chosen names, then adds
 * account data and fixed values. In both, the caller's settings are applied last and win.
 */
#include "platform/login_environment.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace torumek {

namespace {

std::string nameOf(const char* entry) {
    const char* equals = std::strchr(entry, '=');
    return equals ? std::string(entry, static_cast<std::size_t>(equals - entry)) : std::string(entry);
}

std::string assignment(const std::string& name, const std::string& value) {
    std::string out = name;
    out += '=';
    out += value;
    return out;
}

bool keptFromOurs(const std::string& name) {
    for (const char* kept : {"LANG", "LANGUAGE", "TERM", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"})
        if (name == kept) return true;
    return name.rfind("LC_", 0) == 0;
}

std::vector<std::string> withSet(std::map<std::string, std::string> vars,
                                 const std::map<std::string, std::string>& set) {
    for (const auto& [name, value] : set) vars[name] = value;
    std::vector<std::string> out;
    out.reserve(vars.size());
    for (const auto& [name, value] : vars) out.push_back(assignment(name, value));
    return out;
}

}  // namespace

bool runningAsRoot() { return ::geteuid() == 0; }

std::vector<std::string> environmentWith(const std::map<std::string, std::string>& set) {
    std::vector<std::string> out;
    // Names in `set` are left out here, so no inherited entry stands beside its replacement.
    for (char** e = environ; e && *e; ++e)
        if (!set.count(nameOf(*e))) out.emplace_back(*e);
    for (const auto& [name, value] : set) out.push_back(assignment(name, value));
    return out;
}

std::vector<std::string> loginEnvironment(const std::map<std::string, std::string>& set) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; e && *e; ++e) {
        const std::string name = nameOf(*e);
        // An entry without '=' is no longer than its name, and its value pointer would pass the
        // terminator. In "TERM=xterm" the value starts at offset 5.
        if (keptFromOurs(name) && std::strlen(*e) > name.size()) vars[name] = *e + name.size() + 1;
    }
    const uid_t uid = ::getuid();
    // Without an account entry, USER, LOGNAME, HOME and SHELL stay unset unless `set` gives them.
    if (const struct passwd* pw = ::getpwuid(uid)) {
        vars["USER"] = vars["LOGNAME"] = pw->pw_name;
        if (pw->pw_dir && pw->pw_dir[0] == '/') vars["HOME"] = pw->pw_dir;
        vars["SHELL"] = pw->pw_shell && pw->pw_shell[0] ? pw->pw_shell : "/bin/sh";
    }
    vars["PATH"] = kLoginPath;
    const std::string runtime = "/run/user/" + std::to_string(uid);
    struct stat st {};
    // lstat() does not follow a symbolic link, so a link here is refused even if it leads to the
    // user's own folder.
    if (::lstat(runtime.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid)
        vars["XDG_RUNTIME_DIR"] = runtime;
    return withSet(std::move(vars), set);
}

}  // namespace torumek
